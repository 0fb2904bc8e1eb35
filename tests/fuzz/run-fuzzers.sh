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

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHX_BZIP2_SOURCE_DIR="${bzsrc%/}" >/dev/null
ninja -C "$build" -j2 >/dev/null

rm -rf "$build/corpus" "$build/crashes"
mkdir -p "$build/crashes"
"$build/make_seeds" "$build/corpus/unpack" "$build/corpus/decompress" >/dev/null
"$build/make_reader_seeds" "$build/corpus/uninstall_log" "$build/corpus/settings" >/dev/null

status=0
for target in "${targets[@]}"; do
  echo "== fuzz_$target for ${seconds}s"
  log="$build/fuzz_$target.log"
  extra=()
  [ -f "$here/$target.dict" ] && extra+=(-dict="$here/$target.dict")
  if ! "$build/fuzz_$target" "$build/corpus/$target" -max_total_time="$seconds" -max_len=65536 \
       -rss_limit_mb=2048 -timeout=20 -print_final_stats=1 -artifact_prefix="$build/crashes/$target-" \
       "${extra[@]}" >"$log" 2>&1; then
    status=1
    echo "fuzz_$target FAILED; see $log"
    grep -m5 -E "ERROR|SUMMARY|Test unit written" "$log" || true
  fi
  grep -E "^stat::(number_of_executed_units|peak_rss_mb)|cov: " "$log" | tail -3
done
exit $status
