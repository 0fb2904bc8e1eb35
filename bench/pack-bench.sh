#!/usr/bin/env bash
# Pack benchmark (figures, not a test): builds a corpus of many files from
# this machine's headers and libraries, and one large file made of the same
# bytes, and prints side by side
#   - bare libbz2 decompression of the pack's streams (one thread; into one
#     buffer and through a 1 MiB window, the faster being "bare"; and two
#     threads taking the streams in turn, what two cores can do), writing
#     the same files alone with plain open / write / close (what writing
#     costs at all), setupkit extract with 1 and with 2 threads, and tar -xjf
#     of the same files; with HX_BENCH_BASELINE=/path/to/another/setupkit,
#     that one's extract too (an earlier build, side by side),
#   - setupkit pack on 1 thread against 2, for the many files and the one
#     large file (the packs must be identical),
#   - the cipher's throughput.
# Each time is the best of five runs (HX_BENCH_ROUNDS), interleaved.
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

# Each figure is the best of $rounds runs, and the runs of one set are
# interleaved (one of each, then again), so that a slower spell of the
# machine meets every contender alike instead of the one timed in it.
# CPU = user + system time; it shows the work done even when other jobs
# share the cores; wall time is what a user waits.
rounds=${HX_BENCH_ROUNDS:-5}

# keep_best NAME WALL CPU: NAME_wall / NAME_cpu become these if faster.
keep_best() {
  local old
  old=$(eval "echo \${${1}_wall:-}")
  if [ -z "$old" ] || [ "$(echo "$2 < $old" | bc -l)" = 1 ]; then
    eval "${1}_wall=$2 ${1}_cpu=$3"
  fi
}

# time_once NAME BEFORE COMMAND...: BEFORE (may be empty) runs untimed first:
# removing the last run's output is no part of what is measured.
time_once() {
  local name=$1 before=$2
  shift 2
  [ -z "$before" ] || sh -c "$before"
  if ! /usr/bin/time -f "%e %U %S" -o "$work/time" "$@" >/dev/null 2>"$work/last-error"; then
    echo "failed: $*" >&2
    cat "$work/last-error" >&2
    exit 1
  fi
  read -r wall user sys <"$work/time"
  keep_best "$name" "$wall" "$(echo "$user + $sys" | bc -l)"
}

printf 'corpus: %d files, %.1f MB, %d cores\n' "$files" "$(echo "$corpus_bytes / 1000000" | bc -l)" "$cores"
load=$(cut -d' ' -f1 /proc/loadavg)

# One large file of the same bytes, for packing and unpacking one file.
mkdir -p "$work/large"
find "$work/corpus" -type f -print0 | sort -z | xargs -0 cat >"$work/large/corpus.bin"

ratio() { echo "$1 / $2" | bc -l; }
row() { printf '%-40s %9.3f %9.3f\n' "$1" "$2" "$3"; }

for set in corpus large; do
  tar -cjf "$work/$set.tar.bz2" -C "$work/$set" .
  for _ in $(seq "$rounds"); do
    time_once "pack1_$set" "" "$setupkit" pack "$work/$set" "$work/$set-1.pak" --seed 1 --threads 1
    time_once "pack2_$set" "" "$setupkit" pack "$work/$set" "$work/$set-2.pak" --seed 1 --threads 2
    for t in 1 2; do
      time_once "extract${t}_$set" "rm -rf '$work/out'" "$setupkit" extract "$work/$set-2.pak" "$work/out" --threads "$t"
      diff -r "$work/$set" "$work/out" >/dev/null || { echo "extract --threads $t of $set: output DIFFERENT" >&2; exit 1; }
    done
    # libbz2 alone, each way the best of three inside one process.
    bare=$("$bench" bare "$work/$set-2.pak")
    for way in whole window two; do
      keep_best "bare${way}_$set" "$(echo "$bare" | sed -n "s/^BARE_${way^^}_SECONDS=//p")" \
        "$(echo "$bare" | sed -n "s/^BARE_${way^^}_CPU_SECONDS=//p")"
    done
    rm -rf "$work/plain" && mkdir "$work/plain"
    written=$("$bench" write "$work/$set-2.pak" "$work/plain")
    keep_best "write_$set" "$(echo "$written" | sed -n 's/^WRITE_SECONDS=//p')" \
      "$(echo "$written" | sed -n 's/^WRITE_CPU_SECONDS=//p')"
    diff -r "$work/$set" "$work/plain" >/dev/null || { echo "writing $set alone: output DIFFERENT" >&2; exit 1; }
    if [ -n "${HX_BENCH_BASELINE:-}" ]; then
      for t in 1 2; do
        time_once "base${t}_$set" "rm -rf '$work/out'" "$HX_BENCH_BASELINE" extract "$work/$set-2.pak" "$work/out" --threads "$t"
      done
    fi
    time_once "tar_$set" "rm -rf '$work/tar' && mkdir '$work/tar'" tar -xjf "$work/$set.tar.bz2" -C "$work/tar"
  done
  cmp -s "$work/$set-1.pak" "$work/$set-2.pak" && eval "same_$set=identical" || eval "same_$set=DIFFERENT"
  # The bare figure is the faster way of calling libbz2 on this set.
  bw=$(eval "echo \$barewindow_${set}_wall") bh=$(eval "echo \$barewhole_${set}_wall")
  if [ "$(echo "$bw < $bh" | bc -l)" = 1 ]; then way=window; else way=whole; fi
  eval "bare_${set}_wall=\$bare${way}_${set}_wall bare_${set}_cpu=\$bare${way}_${set}_cpu"
done

printf 'load average at start %s\n' "$load"
for set in corpus large; do
  case $set in corpus) title="$files files" ;; large) title="one file of the same bytes" ;; esac
  # v NAME [wall|cpu]: a figure of this set; without a kind, a word such as same_corpus.
  v() { eval "echo \$${1}_${set}${2:+_$2}"; }
  printf '\n%s (pack %.1f MB)          %9s %9s\n' "$title" "$(echo "$(stat -c %s "$work/$set-2.pak") / 1000000" | bc -l)" "wall s" "cpu s"
  row "bare libbz2, into one buffer" "$(v barewhole wall)" "$(v barewhole cpu)"
  row "bare libbz2, through a 1 MiB window" "$(v barewindow wall)" "$(v barewindow cpu)"
  row "bare libbz2, 2 threads taking streams" "$(v baretwo wall)" "$(v baretwo cpu)"
  row "writing the files alone (open/write/close)" "$(v write wall)" "$(v write cpu)"
  row "setupkit extract --threads 1" "$(v extract1 wall)" "$(v extract1 cpu)"
  row "setupkit extract --threads 2" "$(v extract2 wall)" "$(v extract2 cpu)"
  if [ -n "${HX_BENCH_BASELINE:-}" ]; then
    row "baseline setupkit extract --threads 1" "$(v base1 wall)" "$(v base1 cpu)"
    row "baseline setupkit extract --threads 2" "$(v base2 wall)" "$(v base2 cpu)"
  fi
  row "tar -xjf of the same files" "$(v tar wall)" "$(v tar cpu)"
  row "setupkit pack --threads 1" "$(v pack1 wall)" "$(v pack1 cpu)"
  row "setupkit pack --threads 2" "$(v pack2 wall)" "$(v pack2 cpu)"
  printf 'extract 1 thread / bare:  %.3f wall, %.3f cpu (target <= 1.05)\n' \
    "$(ratio "$(v extract1 wall)" "$(v bare wall)")" "$(ratio "$(v extract1 cpu)" "$(v bare cpu)")"
  printf 'extract 2 threads / bare: %.3f wall (target <= 0.60)\n' "$(ratio "$(v extract2 wall)" "$(v bare wall)")"
  printf 'bare 2 threads / bare:    %.3f wall (two cores decoding and nothing else; one stream is one thread'"'"'s)\n' \
    "$(ratio "$(v baretwo wall)" "$(v bare wall)")"
  printf 'tar -xjf / bare:          %.3f wall\n' "$(ratio "$(v tar wall)" "$(v bare wall)")"
  printf '(bare + writing) / bare:  %.3f wall (no unpacker that writes the files does better)\n' \
    "$(ratio "$(echo "$(v bare wall) + $(v write wall)" | bc -l)" "$(v bare wall)")"
  if [ "$set" = corpus ]; then
    # Two threads must do the decoding of two cores (each slowed by the
    # other, as the bare two-thread run shows) and the writing between them.
    floor2=$(echo "($(v baretwo cpu) + $(v write cpu)) / 2" | bc -l)
    [ "$(echo "$floor2 < $(v baretwo wall)" | bc -l)" = 1 ] && floor2=$(v baretwo wall)
    printf '(bare 2 threads + writing) / bare: %.3f wall (no two-thread unpacker that writes the files does better)\n' \
      "$(ratio "$floor2" "$(v bare wall)")"
  fi
  printf 'pack 1 / 2 threads:       %.2fx wall; packs %s\n' "$(ratio "$(v pack1 wall)" "$(v pack2 wall)")" "$(v same)"
done
echo
"$bench" cipher | sed 's/$/   (target >= 200 MB\/s)/'
