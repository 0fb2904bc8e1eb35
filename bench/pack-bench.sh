#!/usr/bin/env bash
# Pack benchmark (figures, not a test): builds a corpus of many files from
# this machine's headers and libraries, and one large file made of the same
# bytes, and prints side by side
#   - bare libbz2 decompression of the pack's streams (one thread; into one
#     buffer and through a 1 MiB window, the faster being "bare"), the same
#     plus writing the files with plain open / write / close (what writing
#     costs at all), setupkit extract with 1 and with 2 threads, and tar -xjf
#     of the same files,
#   - setupkit pack on 1 thread against 2, for the many files and the one
#     large file (the packs must be identical),
#   - the cipher's throughput.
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
ninja -C "$build" -j2 setupkit pack_bench >/dev/null
setupkit="$build/bin/setupkit"
bench="$build/bin/pack_bench"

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
# other jobs share the cores; wall time is what a user waits. $BEFORE, when
# set, runs untimed before each run: removing the last run's output is no
# part of what is measured.
best_of_3() {
  WALL=""
  CPU=""
  for _ in 1 2 3; do
    [ -z "${BEFORE:-}" ] || sh -c "$BEFORE"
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

# One large file of the same bytes, for packing and unpacking one file.
mkdir -p "$work/large"
find "$work/corpus" -type f -print0 | sort -z | xargs -0 cat >"$work/large/corpus.bin"

ratio() { echo "$1 / $2" | bc -l; }
row() { printf '%-40s %9.3f %9.3f\n' "$1" "$2" "$3"; }

for set in corpus large; do
  best_of_3 "$setupkit" pack "$work/$set" "$work/$set-1.pak" --seed 1 --threads 1
  eval "pack1_${set}_wall=\$WALL pack1_${set}_cpu=\$CPU"
  best_of_3 "$setupkit" pack "$work/$set" "$work/$set-2.pak" --seed 1 --threads 2
  eval "pack2_${set}_wall=\$WALL pack2_${set}_cpu=\$CPU"
  cmp -s "$work/$set-1.pak" "$work/$set-2.pak" && eval "same_$set=identical" || eval "same_$set=DIFFERENT"

  for t in 1 2; do
    BEFORE="rm -rf '$work/out'" best_of_3 "$setupkit" extract "$work/$set-2.pak" "$work/out" --threads "$t"
    eval "extract${t}_${set}_wall=\$WALL extract${t}_${set}_cpu=\$CPU"
    diff -r "$work/$set" "$work/out" >/dev/null || { echo "extract --threads $t of $set: output DIFFERENT" >&2; exit 1; }
  done
  bare=$("$bench" bare "$work/$set-2.pak")
  for way in whole window; do
    eval "bare${way}_${set}_wall=$(echo "$bare" | sed -n "s/^BARE_${way^^}_SECONDS=//p")"
    eval "bare${way}_${set}_cpu=$(echo "$bare" | sed -n "s/^BARE_${way^^}_CPU_SECONDS=//p")"
  done
  # The bare figure is the faster way of calling libbz2 on this set.
  bw=$(eval "echo \$barewindow_${set}_wall") bh=$(eval "echo \$barewhole_${set}_wall")
  if [ "$(echo "$bw < $bh" | bc -l)" = 1 ]; then way=window; else way=whole; fi
  eval "bare_${set}_wall=\$bare${way}_${set}_wall bare_${set}_cpu=\$bare${way}_${set}_cpu"
  BEFORE="rm -rf '$work/plain' && mkdir '$work/plain'" best_of_3 "$bench" bare-write "$work/$set-2.pak" "$work/plain"
  eval "plain_${set}_wall=\$WALL plain_${set}_cpu=\$CPU"
  diff -r "$work/$set" "$work/plain" >/dev/null || { echo "bare-write of $set: output DIFFERENT" >&2; exit 1; }

  tar -cjf "$work/$set.tar.bz2" -C "$work/$set" .
  BEFORE="rm -rf '$work/tar' && mkdir '$work/tar'" best_of_3 tar -xjf "$work/$set.tar.bz2" -C "$work/tar"
  eval "tar_${set}_wall=\$WALL tar_${set}_cpu=\$CPU"
done

printf 'load average at start %s\n' "$load"
for set in corpus large; do
  case $set in corpus) title="$files files" ;; large) title="one file of the same bytes" ;; esac
  # v NAME [wall|cpu]: a figure of this set; without a kind, a word such as same_corpus.
  v() { eval "echo \$${1}_${set}${2:+_$2}"; }
  printf '\n%s (pack %.1f MB)          %9s %9s\n' "$title" "$(echo "$(stat -c %s "$work/$set-2.pak") / 1000000" | bc -l)" "wall s" "cpu s"
  row "bare libbz2, into one buffer" "$(v barewhole wall)" "$(v barewhole cpu)"
  row "bare libbz2, through a 1 MiB window" "$(v barewindow wall)" "$(v barewindow cpu)"
  row "bare libbz2 + open/write/close" "$(v plain wall)" "$(v plain cpu)"
  row "setupkit extract --threads 1" "$(v extract1 wall)" "$(v extract1 cpu)"
  row "setupkit extract --threads 2" "$(v extract2 wall)" "$(v extract2 cpu)"
  row "tar -xjf of the same files" "$(v tar wall)" "$(v tar cpu)"
  row "setupkit pack --threads 1" "$(v pack1 wall)" "$(v pack1 cpu)"
  row "setupkit pack --threads 2" "$(v pack2 wall)" "$(v pack2 cpu)"
  printf 'extract 1 thread / bare:  %.3f wall, %.3f cpu (target <= 1.05)\n' \
    "$(ratio "$(v extract1 wall)" "$(v bare wall)")" "$(ratio "$(v extract1 cpu)" "$(v bare cpu)")"
  printf 'extract 2 threads / bare: %.3f wall (target <= 0.60)\n' "$(ratio "$(v extract2 wall)" "$(v bare wall)")"
  printf 'tar -xjf / bare:          %.3f wall\n' "$(ratio "$(v tar wall)" "$(v bare wall)")"
  printf 'decode+write / bare:      %.3f wall (the floor for writing the files at all)\n' \
    "$(ratio "$(v plain wall)" "$(v bare wall)")"
  printf 'pack 1 / 2 threads:       %.2fx wall; packs %s\n' "$(ratio "$(v pack1 wall)" "$(v pack2 wall)")" "$(v same)"
done
echo
"$bench" cipher | sed 's/$/   (target >= 200 MB\/s)/'
