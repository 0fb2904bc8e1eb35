#!/usr/bin/env bash
# Builds the fuzzers with clang and runs each for SECONDS (default 60) from
# seeds made by our own writers: the pack reader, DecompressBlock, the
# uninstall log reader and the settings reader. Exits non-zero when a fuzzer
# finds a crash, a hang, a sanitizer report, memory beyond its bound or a
# write outside the destination folder; the reproducer is left in the build
# folder's crashes/ directory.
# Usage: tests/fuzz/run-fuzzers.sh [SECONDS [TARGET...]]
#   TARGET: unpack decompress uninstall_log settings (default: all)
set -euo pipefail
seconds=${1:-60}
shift $(( $# > 0 ? 1 : 0 ))
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(unpack decompress uninstall_log settings)
here=$(dirname "$(realpath "$0")")
root=$(realpath "$here/../..")
build=${HX_FUZZ_BUILD:-$root/build-packs-fuzz}

# bzip2's own source, so that its decoder is instrumented too (as the
# Windows build does, from Debian's source package).
bzsrc=$(ls -d "$build"/_deps/bzip2/bzip2-*/ 2>/dev/null | head -1 || true)
if [ -z "$bzsrc" ]; then
  mkdir -p "$build/_deps/bzip2"
  (cd "$build/_deps/bzip2" && apt-get source -qq bzip2 >/dev/null 2>&1) || true
  bzsrc=$(ls -d "$build"/_deps/bzip2/bzip2-*/ 2>/dev/null | head -1 || true)
fi
[ -n "$bzsrc" ] || echo "note: no bzip2 source; fuzzing against the system libbz2 (uninstrumented)"

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHX_BZIP2_SOURCE_DIR="${bzsrc%/}" >/dev/null
ninja -C "$build" -j"$(nproc)" >/dev/null

# The corpus stays in the build folder from one run to the next, so each run
# starts from what the earlier ones found; the seeds are added every time.
rm -rf "$build/crashes"
mkdir -p "$build/crashes"
"$build/make_seeds" "$build/corpus/unpack" "$build/corpus/decompress" >/dev/null
"$build/make_reader_seeds" "$build/corpus/uninstall_log" "$build/corpus/settings" >/dev/null

# One fuzzer per core at a time; each prints its summary when it ends.
fuzz_one() {  # TARGET
  local target=$1 log="$build/fuzz_$1.log" extra=()
  [ -f "$here/$target.dict" ] && extra+=(-dict="$here/$target.dict")
  if "$build/fuzz_$target" "$build/corpus/$target" -max_total_time="$seconds" -max_len=65536 \
       -rss_limit_mb=2048 -timeout=20 -print_final_stats=1 -artifact_prefix="$build/crashes/$target-" \
       "${extra[@]}" >"$log" 2>&1; then
    echo "== fuzz_$target for ${seconds}s: $(grep -E "^stat::number_of_executed_units" "$log" | awk '{print $2}') runs," \
         "$(ls "$build/corpus/$target" | wc -l) inputs in the corpus"
  else
    echo "== fuzz_$target FAILED; see $log"
    grep -m5 -E "ERROR|SUMMARY|Test unit written" "$log" || true
    touch "$build/crashes/failed-$target"
  fi
}

parallel=${HX_FUZZ_JOBS:-$(nproc)}
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
  fuzz_one "$target" &
done
wait
! ls "$build"/crashes/failed-* >/dev/null 2>&1
