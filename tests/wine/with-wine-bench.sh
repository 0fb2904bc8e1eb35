#!/usr/bin/env bash
# Runs a command inside a throw-away Wine bench: a fresh WINEPREFIX in a
# temporary folder, a private Xvfb display, WINEDEBUG=-all. Both are stopped
# (by their own pid and wineserver -k for that prefix) whatever the outcome.
# Usage: with-wine-bench.sh COMMAND [ARGS...]
# Inside a bench already (HX_WINE_BENCH set), the command runs in that one:
# every Wine step of a test run shares one prefix, booted once.
set -u
if [ -n "${HX_WINE_BENCH:-}" ]; then exec "$@"; fi

bench=$(mktemp -d /tmp/hx-wine-bench.XXXXXX)
export HX_WINE_BENCH=$bench
export WINEPREFIX=$bench/prefix
export WINEDEBUG=-all
# 32-bit Wine needs a kernel that runs 32-bit code; without it, or with
# HX_WINE_TREE=win64, the 64-bit loader runs the 64-bit build of the programs.
if [ "${HX_WINE_TREE:-}" != win64 ] && /usr/lib/wine/wine --version >/dev/null 2>&1; then
  export HX_WINE=wine
else
  export HX_WINE=/usr/lib/wine/wine64
fi
export WINEDLLOVERRIDES="mscoree,mshtml="

cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" >/dev/null 2>&1 || true
  [ -n "${xvfb_pid:-}" ] && wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$bench"
}
trap cleanup EXIT INT TERM

# A display is ours only once our Xvfb holds its lock: two benches started
# at the same moment both see a number free, and the second Xvfb then ends
# at once, so the bench that lost moves on to the next number instead of
# sharing (and later losing) the other's display.
display="" xvfb_pid=""
for n in $(seq 90 190); do
  [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ] && continue
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$bench/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    kill -0 "$xvfb_pid" 2>/dev/null || break
    if [ -e "/tmp/.X11-unix/X$n" ] && [ "$(tr -d ' \n' </tmp/.X$n-lock 2>/dev/null)" = "$xvfb_pid" ]; then
      display=$n
      break
    fi
    sleep 0.1
  done
  [ -n "$display" ] && break
  kill "$xvfb_pid" >/dev/null 2>&1 || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
done
[ -n "$display" ] || { echo "no free X display" >&2; exit 1; }
export DISPLAY=":$display"

"$HX_WINE" wineboot -i >"$bench/wineboot.log" 2>&1
wineserver -w

"$@"
