#!/usr/bin/env bash
# setupkit build end to end on the samples: both build, pass setupkit check,
# unpack to exactly their pack folders, come out byte-identical for one seed,
# and a signed build verifies with osslsigncode (throw-away certificate, no
# time-stamp server).
#   build_samples_test.sh SETUPKIT SAMPLES_DIR
# HX_EMULATOR runs a setupkit this machine cannot run itself (the 32-bit tree).
set -euo pipefail
setupkit=$1
read -ra emulator <<<"${HX_EMULATOR:-}"
sk() { "${emulator[@]}" "$setupkit" "$@"; }
samples=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Stand-ins for the shipped programs: real PE files, so that they can be signed.
programs=$work/programs
mkdir -p "$programs"
printf 'int main(void) { return 0; }\n' >"$work/main.c"
i686-w64-mingw32-gcc -s -o "$programs/setup.exe" "$work/main.c"
cp "$programs/setup.exe" "$programs/uninstall.exe"
cp "$programs/setup.exe" "$programs/onefile.exe"

for sample in controls suite; do
  tree=$samples/$sample
  sk build "$tree" "$work/$sample-a" --seed 42 --programs "$programs" >"$work/report" 2>"$work/progress" ||
    { cat "$work/progress"; fail "$sample: build failed"; }
  grep -qx ok "$work/report" || fail "$sample: the build's check report does not end in ok"
  grep -q "^setup.exe: [0-9]* bytes$" "$work/report" || fail "$sample: no size of setup.exe"
  sk check "$work/$sample-a" >/dev/null || fail "$sample: setupkit check refuses the built folder"
  for p in setup.exe uninstall.exe; do cmp -s "$programs/$p" "$work/$sample-a/$p" || fail "$sample: $p not shipped"; done

  sk build "$tree" "$work/$sample-b" --seed 42 --threads 1 --programs "$programs" >/dev/null 2>&1
  diff -r "$work/$sample-a" "$work/$sample-b" >/dev/null || fail "$sample: two builds with one seed differ"
  sk build "$tree" "$work/$sample-c" --seed 43 --programs "$programs" >/dev/null 2>&1
  cmp -s "$work/$sample-a/Shared.eid" "$work/$sample-c/Shared.eid" && fail "$sample: another seed gives the same pack"

  # every pack unpacks to exactly its folder; every other file is a copy
  for folder in "$tree"/packs/*/; do
    name=$(basename "$folder")
    sk extract "$work/$sample-a/$name" "$work/x-$sample/$name" >/dev/null 2>&1 || fail "$sample: $name does not unpack"
    diff -r "$folder" "$work/x-$sample/$name" >/dev/null || fail "$sample: $name does not unpack to packs/$name"
  done
  for file in "$tree"/*; do
    [ -f "$file" ] || continue
    cmp -s "$file" "$work/$sample-a/$(basename "$file")" || fail "$sample: $(basename "$file") not copied"
  done
done

# Signing: the password only from a file, SHA-256, verified against the certificate.
printf 'throw-away pass\n' >"$work/password"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Halvex Test Signing" \
  -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/cert.pem" -out "$work/cert.p12" -passout "file:$work/password"
sk build "$samples/controls" "$work/signed" --seed 42 --programs "$programs" \
  --sign "$work/cert.p12" --sign-password-file "$work/password" >"$work/report" 2>"$work/progress" ||
  { cat "$work/progress"; fail "signed build failed"; }
grep -q '^setup.exe: [0-9]* bytes, signed$' "$work/report" || fail "the report does not say setup.exe is signed"
for p in setup.exe uninstall.exe; do
  osslsigncode verify -CAfile "$work/cert.pem" -in "$work/signed/$p" >"$work/verify" 2>&1 ||
    { cat "$work/verify"; fail "$p: the signature does not verify"; }
  grep -q 'Message digest algorithm  : SHA256' "$work/verify" || fail "$p: not signed with SHA-256"
done
osslsigncode verify -CAfile "$work/cert.pem" -in "$work/controls-a/setup.exe" >/dev/null 2>&1 &&
  fail "an unsigned build verifies"

# The one file: reproducible with the seed, signed as a whole.
sk build "$samples/controls" "$work/one-a" --seed 42 --programs "$programs" --single-file "$work/one-a.exe" \
  >"$work/report" 2>"$work/progress" || { cat "$work/progress"; fail "one-file build failed"; }
grep -q '^one-a.exe: [0-9]* bytes (the folder' "$work/report" || fail "the report names no one file: $(cat "$work/report")"
sk build "$samples/controls" "$work/one-b" --seed 42 --threads 1 --programs "$programs" \
  --single-file "$work/one-b.exe" >/dev/null 2>&1
cmp -s "$work/one-a.exe" "$work/one-b.exe" || fail "two one files with one seed differ"
cmp -s <(head -c "$(stat -c %s "$programs/onefile.exe")" "$work/one-a.exe") "$programs/onefile.exe" ||
  fail "the one file does not begin with the bootstrapper"
if sk build "$samples/controls" "$work/one-c" --programs "$programs" --single-file "$work/one-a.exe" \
  >/dev/null 2>"$work/progress"; then fail "an existing one file is written over"; fi
grep -q 'one-a.exe exists' "$work/progress" || fail "no reason for refusing an existing one file"
sk build "$samples/controls" "$work/one-signed" --seed 42 --programs "$programs" --single-file "$work/one-signed.exe" \
  --sign "$work/cert.p12" --sign-password-file "$work/password" >"$work/report" 2>"$work/progress" ||
  { cat "$work/progress"; fail "signed one-file build failed"; }
grep -q '^one-signed.exe: [0-9]* bytes, signed' "$work/report" || fail "the report does not say the one file is signed"
osslsigncode verify -CAfile "$work/cert.pem" -in "$work/one-signed.exe" >"$work/verify" 2>&1 ||
  { cat "$work/verify"; fail "the one file's signature does not verify"; }

# A wrong password: the build fails and leaves no setup folder behind.
printf 'wrong\n' >"$work/wrong"
if sk build "$samples/controls" "$work/wrongpass" --programs "$programs" \
  --sign "$work/cert.p12" --sign-password-file "$work/wrong" >/dev/null 2>&1; then
  fail "a wrong password signs"
fi
[ ! -e "$work/wrongpass" ] || fail "a failed signing leaves $(ls "$work/wrongpass")"

echo "setupkit build: samples built, reproducible and signed"
