#!/usr/bin/env bash
# setupkit's messages name paths the way this system writes them: with
# slashes, non-ASCII letters in UTF-8, whether the user typed `/` or `\`.
#   host_paths_test.sh SETUPKIT
# HX_EMULATOR runs a setupkit this machine cannot run itself (the 32-bit tree).
set -uo pipefail
setupkit=$1
read -ra emulator <<<"${HX_EMULATOR:-}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir -p empty faulty Müller
failed=0

# arguments (split at |)                  what the messages must name
cases=(
  "list|$work/missing.pack"                 "Cannot open file \"$work/missing.pack\""
  "verify|$work/missing.pack"               "Cannot open file \"$work/missing.pack\""
  "extract|$work/missing.pack|$work/out"    "Cannot open file \"$work/missing.pack\""
  "pack|$work/nofolder|$work/x.pack"        "Folder not found: $work/nofolder"
  "list|sub\\missing.pack"                  "Cannot open file \"$work/sub/missing.pack\""
  "list|$work/Müller.pack"                  "Cannot open file \"$work/Müller.pack\""
  "check|$work/empty"                       "File $work/empty/setup.ini does not exist."
  "check|$work/Müller"                      "File $work/Müller/setup.ini does not exist."
  "log|$work/missing.log"                   "Cannot open file \"$work/missing.log\""
  "build|$work/faulty|$work/out2"           "There is no setup.ini in $work/faulty/:"
)
for ((i = 0; i < ${#cases[@]}; i += 2)); do
  IFS='|' read -ra args <<<"${cases[i]}"
  expected=${cases[i + 1]}
  output=$("${emulator[@]}" "$setupkit" "${args[@]}" 2>&1)
  if [[ $output != *"$expected"* ]]; then
    echo "FAIL: setupkit ${args[*]}: expected a message naming: $expected" >&2
    echo "$output" | sed 's/^/  | /' >&2
    failed=1
  elif [[ $output == *\\* ]]; then
    echo "FAIL: setupkit ${args[*]}: a backslash in its messages" >&2
    echo "$output" | sed 's/^/  | /' >&2
    failed=1
  fi
done
# setup's own words keep their backslash: the switch of install.exe is no path.
mkdir -p unpacked
printf '[Main]\r\nProductName=X\r\nSharedPack=Shared.eid\r\nSourcePack=Source.eid\r\n' >unpacked/setup.ini
for f in Halvex.bmp Shared.eid Source.eid History.txt Readme.txt; do : >"unpacked/$f"; done
output=$("${emulator[@]}" "$setupkit" check "$work/unpacked" 2>&1)
expected='Not all setup files are unpacked. Setup aborted. Please try to run "install.exe \x".'
if [[ $output != *"$expected"* ]]; then
  echo "FAIL: setupkit check $work/unpacked: expected setup's message: $expected" >&2
  echo "$output" | sed 's/^/  | /' >&2
  failed=1
fi

[ "$failed" = 0 ] && echo "setupkit: messages name paths as this system writes them"
exit "$failed"
