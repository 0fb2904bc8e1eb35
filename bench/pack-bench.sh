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

# best_of_3 COMMAND...: runs it three times and sets WALL, USER and SYS (and
# CPU = USER + SYS) of the fastest run. CPU time shows the work done even when
# other jobs share the cores; wall time is what a user waits.
best_of_3() {
  WALL=""
  CPU=""
  for _ in 1 2 3; do
    if ! /usr/bin/time -f "%e %U %S" -o "$work/time" "$@" >/dev/null 2>"$work/last-error"; then
      echo "failed: $*" >&2
      cat "$work/last-error" >&2
      exit 1
    fi
    read -r wall user sys <"$work/time"
    if [ -z "$WALL" ] || [ "$(echo "$wall < $WALL" | bc -l)" = 1 ]; then
      WALL=$wall USER_S=$user SYS_S=$sys
      CPU=$(echo "$user + $sys" | bc -l)
    fi
  done
}

printf 'corpus: %d files, %.1f MB, %d cores\n' "$files" "$(echo "$corpus_bytes / 1000000" | bc -l)" "$cores"

load=$(cut -d' ' -f1 /proc/loadavg)

best_of_3 "$setupkit" pack "$work/corpus" "$work/p1.pak" --seed 1 --threads 1
pack1_wall=$WALL pack1_cpu=$CPU
best_of_3 "$setupkit" pack "$work/corpus" "$work/pn.pak" --seed 1
packn_wall=$WALL packn_cpu=$CPU
cmp -s "$work/p1.pak" "$work/pn.pak" && same="identical" || same="DIFFERENT"
pack_bytes=$(stat -c %s "$work/pn.pak")

best_of_3 sh -c "rm -rf '$work/out' && '$setupkit' extract '$work/pn.pak' '$work/out'"
extract_wall=$WALL extract_cpu=$CPU extract_user=$USER_S extract_sys=$SYS_S
diff -r "$work/corpus" "$work/out" >/dev/null && roundtrip="byte-identical" || roundtrip="DIFFERENT"
bare=$("$bench" bare "$work/pn.pak")
bare_wall=$(echo "$bare" | sed -n 's/^BARE_SECONDS=//p')
bare_cpu=$(echo "$bare" | sed -n 's/^BARE_CPU_SECONDS=//p')

printf 'pack size: %.1f MB; load average at start %s\n\n' "$(echo "$pack_bytes / 1000000" | bc -l)" "$load"
printf '%-26s %9s %9s\n' "" "wall s" "cpu s"
printf '%-26s %9.3f %9.3f\n' "pack, 1 thread" "$pack1_wall" "$pack1_cpu"
printf '%-26s %9.3f %9.3f\n' "pack, $cores threads" "$packn_wall" "$packn_cpu"
printf '%-26s %9.3f %9.3f\n' "setupkit extract" "$extract_wall" "$extract_cpu"
printf '%-26s %9.3f %9.3f\n\n' "bare bzip2 decompression" "$bare_wall" "$bare_cpu"
printf 'pack speed-up on %d cores: %.2fx wall (target >= 1.8 on 2 cores); packs %s\n' \
  "$cores" "$(echo "$pack1_wall / $packn_wall" | bc -l)" "$same"
printf 'extract / bare decompression: %.3f wall, %.3f cpu, %.3f user cpu only (target <= 1.10); output %s\n' \
  "$(echo "$extract_wall / $bare_wall" | bc -l)" "$(echo "$extract_cpu / $bare_cpu" | bc -l)" \
  "$(echo "$extract_user / $bare_cpu" | bc -l)" "$roundtrip"
printf '  (extract: %.3f s user, %.3f s system: creating and writing %d files)\n' "$extract_user" "$extract_sys" "$files"
"$bench" cipher | sed 's/$/   (target >= 200 MB\/s)/'
