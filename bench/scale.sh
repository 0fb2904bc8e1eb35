#!/usr/bin/env bash
# Scale benchmark (figures, not a test): how installing, installing again
# over it and uninstalling grow with the number of files, under Wine with
# the Windows build, against the bare unpacking of the same pack and the
# system's own deletion of the same tree.
#
# For each size N, the sample product (samples/controls) plus N generated
# source files of about 2 KB in folders of 200 (in its Source pack) is made
# into a setup folder, and on a machine with Delphi 7 detected each of these
# is timed as a whole process:
#   extract     setupkit.exe extract of the Source pack (the bare unpacking)
#   install     setupkit.exe install into a new folder
#   uninstall1  setupkit.exe uninstall after that one installation
#   reinstall   setupkit.exe install over a second installation in the folder
#               (the same release again: every file already as shipped)
#   uninstall2  setupkit.exe uninstall after the two
#   changed     setupkit.exe install of a release in which every generated
#               file differs (one byte, the same length) over the first one:
#               each file is compared, moved aside and written anew
#   rmdir       cmd /c rmdir /s /q of a copy of the installed tree
#   start-up    setup.exe of the setup folder until its Welcome page is
#               visible, beside a trivial window program (bench/
#               trivial_window.cpp) started and watched the same way by
#               bench/startup_probe.cpp (best of HX_BENCH_STARTS, default 5)
#   memory      the peak resident set of the install's process (what Wine's
#               working set is), beside the size of the log it wrote
# Each figure is the best of HX_BENCH_ROUNDS rounds (default 2), the rounds
# interleaved. The table gives the ratios with their goals beside them.
#
# The Windows build is build/win32 (what ships) where this kernel runs 32-bit
# code, else build/win64; HX_WINE_TREE=win64 or win32 chooses, as for ./run.
# HX_BENCH_PROGRAMS=DIR takes setupkit.exe, setup.exe and uninstall.exe
# from DIR instead (an earlier build, for figures before a change); the
# start-up pair's probe and trivial program always come from the tree.
# Usage: bench/scale.sh [N ...]   (default 2000 20000 100000; the first
# size given is the one the others are compared with)
set -euo pipefail
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(2000 20000 100000)
here=$(dirname "$(realpath "$0")")
root=$(realpath "$here/..")
rounds=${HX_BENCH_ROUNDS:-2}
starts=${HX_BENCH_STARTS:-5}

case "${HX_WINE_TREE:-}" in
  ""|win32|win64) ;;
  *) echo "HX_WINE_TREE must be win32 or win64, not '$HX_WINE_TREE'" >&2; exit 2 ;;
esac
if [ "${HX_WINE_TREE:-}" != win64 ] && /usr/lib/wine/wine --version >/dev/null 2>&1; then
  tree=build/win32 toolchain=mingw-i686.cmake
elif [ "${HX_WINE_TREE:-}" = win32 ]; then
  echo "HX_WINE_TREE=win32, but this kernel cannot run 32-bit programs" >&2
  exit 2
else
  tree=build/win64 toolchain=mingw-x86_64.cmake
  export HX_WINE_TREE=win64
fi

# Outside the Wine bench: build what is measured, then run again inside a bench.
if [ -z "${HX_SCALE_INSIDE:-}" ]; then
  native=${HX_BENCH_NATIVE:-$root/build/native}
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  [ -f "$native/build.ninja" ] || cmake -S "$root" -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
  [ -f "$root/$tree/build.ninja" ] ||
    cmake -S "$root" -B "$root/$tree" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$toolchain" "${launcher[@]}" >/dev/null
  nice -n 10 ninja -C "$native" -j2 setupkit >/dev/null
  nice -n 10 ninja -C "$root/$tree" -j2 startup_probe trivial_window >/dev/null
  programs=${HX_BENCH_PROGRAMS:-}
  if [ -z "$programs" ]; then
    nice -n 10 ninja -C "$root/$tree" -j2 setup uninstall setupkit >/dev/null
    programs="$root/$tree/bin"
  fi
  export HX_SCALE_INSIDE=1 HX_SCALE_NATIVE="$native/bin/setupkit" HX_SCALE_PROGRAMS=$(realpath "$programs") \
    HX_SCALE_TOOLS="$root/$tree/bin"
  exec "$root/tests/wine/with-wine-bench.sh" "$0" "${sizes[@]}"
fi

work=$(mktemp -d /tmp/hx-scale-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
kit="$HX_SCALE_PROGRAMS/setupkit.exe"
drive_c="$WINEPREFIX/drive_c"
win() { "$HX_WINE" "$@"; }
winpath() { printf 'Z:%s' "${1//\//\\}"; }

# Delphi 7 as setup detects it: its key below the current user, RootDir below the machine.
win reg add 'HKCU\Software\Borland\Delphi\7.0' /f >/dev/null 2>&1
win reg add 'HKLM\Software\Borland\Delphi\7.0' /v RootDir /d 'C:\HxIDE\Delphi7' /f >/dev/null 2>&1
mkdir -p "$drive_c/HxIDE/Delphi7/Lib" "$drive_c/HxIDE/Delphi7/Help"
# The first programs of a new prefix pay for loading Wine itself.
win cmd /c exit >/dev/null 2>&1
win "$kit" --help >/dev/null 2>&1 || true
wineserver -w

# About 2 KB of Pascal source, different in every file; release 2 differs
# from release 1 in one byte of each.
make_product() {  # make_product N DIR [RELEASE]
  local n=$1 dir=$2 release=${3:-1} i folder body
  cp -r "$root/samples/controls" "$dir"
  body=$(for p in $(seq 60); do printf 'procedure Proc%02d(const Value: Integer);\r\n' "$p"; done)
  [ "$release" = 1 ] || body=${body/Proc01/Prox01}
  for ((i = 0; i < n; i++)); do
    folder="$dir/packs/Source.eid/Gen$((i / 200))"
    ((i % 200 == 0)) && mkdir -p "$folder"
    printf 'unit Gen%d;\r\n\r\ninterface\r\n\r\n%s\r\nimplementation\r\n\r\nend.\r\n' "$i" "$body" >"$folder/Unit$i.pas"
  done
}

# keep_best NAME SECONDS: NAME becomes SECONDS if smaller.
keep_best() {
  local old
  old=$(eval "echo \${$1:-}")
  if [ -z "$old" ] || [ "$(echo "$2 < $old" | bc -l)" = 1 ]; then eval "$1=$2"; fi
}

# keep_most NAME VALUE: NAME becomes VALUE if larger.
keep_most() {
  local old
  old=$(eval "echo \${$1:-}")
  if [ -z "$old" ] || [ "$2" -gt "$old" ]; then eval "$1=$2"; fi
}

# timed NAME COMMAND...: runs it, keeps the best wall time (and in kb_NAME
# the largest peak resident set); a failure ends the benchmark.
timed() {
  local name=$1
  shift
  if ! /usr/bin/time -f '%e %M' -o "$work/time" "$@" >"$work/out" 2>&1; then
    echo "failed: $*" >&2
    tail -20 "$work/out" >&2
    exit 1
  fi
  local figures
  read -r -a figures <<<"$(tail -1 "$work/time")"
  keep_best "$name" "${figures[0]}"
  keep_most "kb_${name}" "${figures[1]}"
}

# started NAME CLASS PROGRAM...: seconds until PROGRAM shows its Welcome window, best kept.
started() {
  local name=$1 class=$2 seconds
  shift 2
  if ! seconds=$("$HX_WINE" "$HX_SCALE_TOOLS/startup_probe.exe" "$class" Welcome "$@" 2>"$work/out" | tr -d '\r'); then
    echo "failed: start-up of $*" >&2
    cat "$work/out" >&2
    exit 1
  fi
  wineserver -w
  keep_best "$name" "$seconds"
}

load=$(cut -d' ' -f1 /proc/loadavg)
for n in "${sizes[@]}"; do
  product="$work/product-$n" setup="$work/setup-$n" setup2="$work/setup2-$n"
  for release in 1 2; do
    folder=$setup
    [ "$release" = 1 ] || folder=$setup2
    make_product "$n" "$product" "$release"
    "$HX_SCALE_NATIVE" build "$product" "$folder" --seed 1 --programs "$HX_SCALE_PROGRAMS" >/dev/null 2>&1 ||
      { echo "setupkit build of $n files failed" >&2; exit 1; }
    rm -rf "$product"
  done
  for _ in $(seq "$starts"); do
    started "welcome_$n" TWizardForm "$(winpath "$setup/setup.exe")"
    started "trivial_$n" HxTrivialWindow "$(winpath "$HX_SCALE_TOOLS/trivial_window.exe")"
  done
  dest="C:\\HxScale\\$n\\Halvex Controls" host_dest="$drive_c/HxScale/$n/Halvex Controls"
  for _ in $(seq "$rounds"); do
    rm -rf "$drive_c/HxExtract"
    timed "extract_$n" "$HX_WINE" "$kit" extract "$(winpath "$setup/Source.eid")" 'C:\HxExtract'
    rm -rf "$drive_c/HxExtract"
    wineserver -w
    timed "install_$n" "$HX_WINE" "$kit" install "$(winpath "$setup")" --dest "$dest" --no-help
    eval "log_$n=$(find "$drive_c/HxScale/$n" -iname uninstall.log -printf '%s\n' | head -1)"
    rm -rf "$drive_c/HxCopy" && mkdir -p "$drive_c/HxCopy" && cp -a "$host_dest" "$drive_c/HxCopy/tree"
    timed "uninstall1_$n" "$HX_WINE" "$kit" uninstall "$dest"
    win "$kit" install "$(winpath "$setup")" --dest "$dest" --no-help >/dev/null 2>&1
    timed "reinstall_$n" "$HX_WINE" "$kit" install "$(winpath "$setup")" --dest "$dest" --no-help
    timed "uninstall2_$n" "$HX_WINE" "$kit" uninstall "$dest"
    [ ! -e "$host_dest" ] || { echo "uninstall left $host_dest" >&2; exit 1; }
    win "$kit" install "$(winpath "$setup")" --dest "$dest" --no-help >/dev/null 2>&1
    timed "changed_$n" "$HX_WINE" "$kit" install "$(winpath "$setup2")" --dest "$dest" --no-help
    win "$kit" uninstall "$dest" >/dev/null 2>&1
    [ ! -e "$host_dest" ] || { echo "uninstall left $host_dest" >&2; exit 1; }
    timed "rmdir_$n" "$HX_WINE" cmd /c rmdir /s /q 'C:\HxCopy\tree'
  done
  rm -rf "$setup" "$setup2"
done

v() { eval "echo \$${1}_$2"; }
ratio() { echo "($1) / ($2)" | bc -l; }
printf '%s (%s), best of %s, load average at start %s\n\n' "$HX_SCALE_PROGRAMS" \
  "$("$HX_WINE" --version 2>/dev/null)" "$rounds" "$load"
# Written out: printf pads by bytes, and ÷ and ≤ take two.
echo '   files |  extract |  install | install÷extract        | reinstall÷install | changed÷install | uninstall÷rmdir (1 / 2)'
echo '         |        s |        s | goal ≤ 1.5             | goal ≤ 1.3        | goal ≤ 1.3      | goal ≤ 0.5'
first=""
for n in "${sizes[@]}"; do
  r1=$(ratio "$(v install "$n")" "$(v extract "$n")")
  [ -n "$first" ] || first=$r1
  printf '%8s | %8.2f | %8.2f | %-22s | %-17s | %-15s | %s\n' "$n" "$(v extract "$n")" "$(v install "$n")" \
    "$(printf '%.2f (%.2fx smallest)' "$r1" "$(ratio "$r1" "$first")")" \
    "$(printf '%.2f' "$(ratio "$(v reinstall "$n")" "$(v install "$n")")")" \
    "$(printf '%.2f' "$(ratio "$(v changed "$n")" "$(v install "$n")")")" \
    "$(printf '%.2f / %.2f' "$(ratio "$(v uninstall1 "$n")" "$(v rmdir "$n")")" \
      "$(ratio "$(v uninstall2 "$n")" "$(v rmdir "$n")")")"
done
echo
echo '   files | start-up s: setup / trivial | setup − trivial | install peak | log    | peak ÷ (2 × smallest'"'"'s peak + log)'
echo '         |                             | goal ≤ 0.10 s   | MB           | MB     | goal ≤ 1'
first_kb=""
for n in "${sizes[@]}"; do
  [ -n "$first_kb" ] || first_kb=$(v kb_install "$n")
  printf '%8s | %13.3f / %-11.3f | %-15.3f | %12.1f | %6.2f | %.2f\n' "$n" "$(v welcome "$n")" "$(v trivial "$n")" \
    "$(echo "$(v welcome "$n") - $(v trivial "$n")" | bc -l)" "$(ratio "$(v kb_install "$n")" 1024)" \
    "$(ratio "$(v log "$n")" 1048576)" \
    "$(ratio "$(v kb_install "$n")" "2 * $first_kb + $(v log "$n") / 1024")"
done
echo
echo 'goals: install÷extract ≤ 1.5 at every size and at the largest ≤ 1.25× the smallest size'"'"'s;'
echo '       reinstall÷install ≤ 1.3, the same release again and a release with every file changed;'
echo '       uninstall÷rmdir ≤ 0.5 after one installation and after two;'
echo '       setup.exe to its visible Welcome page ≤ 0.1 s more than the trivial window program;'
echo '       the install'"'"'s peak memory ≤ 2 × that of the smallest size plus its log'"'"'s size'
printf 'seconds:'
for n in "${sizes[@]}"; do
  printf ' %s files: extract %s install %s reinstall %s changed %s uninstall %s / %s rmdir %s;' "$n" \
    "$(v extract "$n")" "$(v install "$n")" "$(v reinstall "$n")" "$(v changed "$n")" "$(v uninstall1 "$n")" \
    "$(v uninstall2 "$n")" "$(v rmdir "$n")"
done
echo
