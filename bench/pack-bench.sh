#!/usr/bin/env bash
# Pack benchmark (figures, not a test): builds a corpus of at least 50 MB from
# this machine's headers and libraries, packs it, and prints side by side
#   - setupkit extract against decompressing the same bzip2 streams alone,
#   - the cipher's throughput,
#   - setupkit pack on 1 thread against all cores.
# Each time is the best of three runs.
# Usage: bench/pack-bench.sh [CORPUS_MB]   (default 60)
set -euo pipefail
corpus_mb=${1:-60}
here=$(dirname "$(realpath "$0")")
root=$(realpath "$here/..")
build=${HX_BENCH_BUILD:-$root/build-packs}
work=$(mktemp -d /tmp/hx-pack-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

cmake -S "$root" -B "$build" -G Ninja >/dev/null
ninja -C "$build" -j2 setupkit >/dev/null
cmake -S "$here" -B "$build-bench" -G Ninja >/dev/null
ninja -C "$build-bench" -j2 >/dev/null
setupkit="$build/bin/setupkit"
bench="$build-bench/pack_bench"

# Half text (headers), half binaries (shared libraries), in a stable order.
limit=$((corpus_mb * 1024 * 1024))
copy_until() {  # copy_until SOURCE_DIR DEST_DIR BYTES FIND_ARGS...
  local src=$1 dest=$2 budget=$3; shift 3
  local used=0
  declare -A taken=()
  while IFS= read -r -d '' f; do
    size=$(stat -c %s "$f")
    [ $((used + size)) -gt "$budget" ] && continue
    rel=${f#"$src"/}
    # Windows names ignore letter case; /usr/include has a few such pairs.
    key=${rel,,}
    [ -n "${taken[$key]:-}" ] && continue
    taken[$key]=1
    mkdir -p "$dest/$(dirname "$rel")"
    cp "$f" "$dest/$rel"
    used=$((used + size))
    [ "$used" -ge $((budget * 98 / 100)) ] && break
  done < <(find "$src" "$@" -print0 | sort -z)
}
copy_until /usr/include "$work/corpus/include" $((limit / 2)) -type f
copy_until /usr/lib/x86_64-linux-gnu "$work/corpus/lib" $((limit / 2)) -maxdepth 1 -type f -name '*.so*' -size -8M
corpus_bytes=$(du -sb "$work/corpus" | cut -f1)
files=$(find "$work/corpus" -type f | wc -l)
cores=$(nproc)

best_of_3() {  # prints the best wall time of three runs of the command
  local best=""
  for _ in 1 2 3; do
    local start end t
    start=$(date +%s.%N)
    if ! "$@" >/dev/null 2>"$work/last-error"; then
      echo "failed: $*" >&2
      cat "$work/last-error" >&2
      exit 1
    fi
    end=$(date +%s.%N)
    t=$(echo "$end - $start" | bc -l)
    if [ -z "$best" ] || [ "$(echo "$t < $best" | bc -l)" = 1 ]; then best=$t; fi
  done
  printf '%.3f' "$best"
}

printf 'corpus: %d files, %.1f MB, %d cores\n' "$files" "$(echo "$corpus_bytes / 1000000" | bc -l)" "$cores"

pack1=$(best_of_3 "$setupkit" pack "$work/corpus" "$work/p1.pak" --seed 1 --threads 1)
packn=$(best_of_3 "$setupkit" pack "$work/corpus" "$work/pn.pak" --seed 1)
cmp -s "$work/p1.pak" "$work/pn.pak" && same="identical" || same="DIFFERENT"
pack_bytes=$(stat -c %s "$work/pn.pak")

extract() { rm -rf "$work/out"; "$setupkit" extract "$work/pn.pak" "$work/out"; }
extract_t=$(best_of_3 extract)
diff -r "$work/corpus" "$work/out" >/dev/null && roundtrip="byte-identical" || roundtrip="DIFFERENT"
bare_t=$("$bench" bare "$work/pn.pak" | sed -n 's/^BARE_SECONDS=//p')

printf 'pack size: %.1f MB\n' "$(echo "$pack_bytes / 1000000" | bc -l)"
printf 'pack, 1 thread:          %8.3f s\n' "$pack1"
printf 'pack, %d threads:         %8.3f s   speed-up %.2fx (target >= 1.8 on 2 cores); packs %s\n' \
  "$cores" "$packn" "$(echo "$pack1 / $packn" | bc -l)" "$same"
printf 'setupkit extract:        %8.3f s   (output %s)\n' "$extract_t" "$roundtrip"
printf 'bare bzip2 decompress:   %8.3f s   extract / bare = %.3f (target <= 1.10)\n' \
  "$bare_t" "$(echo "$extract_t / $bare_t" | bc -l)"
"$bench" cipher | sed 's/$/   (target >= 200 MB\/s)/'
