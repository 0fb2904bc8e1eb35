#!/usr/bin/env bash
# Packs a sample tree with the native setupkit, unpacks it with setupkit.exe
# under Wine and with the native tool, and compares both with the source byte
# for byte; also packs under Wine with the same seed and compares the packs.
# Usage: pack_round_trip.sh NATIVE_SETUPKIT WINDOWS_SETUPKIT_EXE
set -euo pipefail
native=$(realpath "$1")
exe=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d /tmp/hx-pack-wine.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"

mkdir -p src/Lib/D7 src/Demos/Empty "src/Sp ace"
printf 'read me\r\n' > src/readme.txt
: > src/Lib/empty.dat
head -c 2500000 /dev/urandom > src/Lib/D7/random.bin
seq 1 400000 > "src/Lib/D7/unit été.dcu"
printf '12' > "src/Sp ace/€ price.txt"

"$native" pack src native.pak --seed 11 >/dev/null 2>&1
"$native" extract native.pak out-native >/dev/null 2>&1
"$here/with-wine-bench.sh" bash -c '
  $HX_WINE "'"$exe"'" extract native.pak out-wine >/dev/null 2>&1 &&
  $HX_WINE "'"$exe"'" pack src wine.pak --seed 11 >/dev/null 2>&1'
diff -r src out-native
diff -r src out-wine
cmp native.pak wine.pak
echo "pack round trip under Wine: identical"
