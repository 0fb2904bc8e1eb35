#!/usr/bin/env bash
# The one-file setup against its folder, side by side under Wine: size, and
# the time from start to the wizard's Welcome page of the folder's setup.exe
# and of the one file (unpacking included), best of RUNS each, taken in turn.
#   bench/one-file-bench.sh [RUNS]     (default 5)
# Needs the i686 tree (build/win32: onefile.exe, setup.exe, welcome_timer.exe)
# and a native setupkit (build/native, else build/dev).
set -euo pipefail
cd "$(dirname "$(realpath "$0")")/.."
runs=${1:-5}
win=build/win32/bin
setupkit=build/native/bin/setupkit
[ -x "$setupkit" ] || setupkit=build/dev/bin/setupkit
for f in "$win/onefile.exe" "$win/setup.exe" "$win/welcome_timer.exe" "$setupkit"; do
  [ -e "$f" ] || { echo "missing $f: build the trees first" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$setupkit" build samples/controls "$work/controls" --seed 1 --programs "$win" \
  --single-file "$work/controls.exe" >"$work/report" 2>/dev/null
folder=$(du -cb "$work/controls"/* | tail -1 | cut -f1)
one=$(stat -c %s "$work/controls.exe")
boot=$(stat -c %s "$win/onefile.exe")

tests/wine/with-wine-bench.sh bash -c '
  set -euo pipefail
  c=$WINEPREFIX/drive_c
  cp -r "$0/controls" "$c/Folder"
  cp "$0/controls.exe" "$c/controls.exe"
  cp "$1"/welcome_timer.exe "$c/"
  # Each contender once first: the prefix warms up its DLLs.
  "$HX_WINE" "C:\\welcome_timer.exe" 1 "C:\\Folder\\setup.exe" >/dev/null
  "$HX_WINE" "C:\\welcome_timer.exe" 1 "C:\\controls.exe" >/dev/null
  for i in $(seq "$2"); do
    "$HX_WINE" "C:\\welcome_timer.exe" 1 "C:\\Folder\\setup.exe" | sed -n "s/.*best //p" >>"$0/folder.ms"
    "$HX_WINE" "C:\\welcome_timer.exe" 1 "C:\\controls.exe" | sed -n "s/.*best //p" >>"$0/one.ms"
  done
  ls "$c/users/"*/Temp 2>/dev/null | grep -c "^HxSetup-" >"$0/left" || true
' "$work" "$win" "$runs"

best() { sort -n "$1" | head -1 | tr -d '\r'; }
f=$(best "$work/folder.ms") o=$(best "$work/one.ms")
printf '%-52s %12s\n' "" "bytes"
printf '%-52s %12d\n' "setup folder (all its files)" "$folder"
printf '%-52s %12d\n' "one file" "$one"
printf '%-52s %12d\n' "  of it onefile.exe" "$boot"
awk -v o="$one" -v f="$folder" 'BEGIN { printf "%-52s %11.1f%% (target <= 5%%)\n", "one file over the folder", 100 * (o - f) / f }'
printf '\n%-52s %12s\n' "start to Welcome page, best of $runs" "ms"
printf '%-52s %12s\n' "setup.exe of the folder" "$f"
printf '%-52s %12s\n' "the one file (unpacking included)" "$o"
awk -v o="$o" -v f="$f" 'BEGIN { printf "%-52s %12d (target <= 300)\n", "one file - folder", o - f }'
printf '%-52s %12s\n' "temporary folders left" "$(cat "$work/left" 2>/dev/null || echo 0)"
