#!/usr/bin/env bash
# Fails when a program lacks the manifest that says what rights it asks for
# and which Windows versions it knows: setup and the uninstaller ask for the
# highest rights the user has, setupkit runs with the rights of its caller;
# the one-file program asks as setup does, whose rights the setup it starts
# inherits.
# Usage: check-manifests.sh SETUP_EXE UNINSTALL_EXE SETUPKIT_EXE [ONEFILE_EXE]
set -euo pipefail
status=0
check() {  # EXE LEVEL
  local text
  text=$(strings -n 8 "$1" | tr -d '\r')
  if ! grep -q "requestedExecutionLevel level=\"$2\"" <<<"$text"; then
    echo "$1: no manifest asking for $2" >&2; status=1
  fi
  # Windows 10 and 11 share the last of the four identifiers.
  if ! grep -q 'supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"' <<<"$text"; then
    echo "$1: the manifest names no current Windows" >&2; status=1
  fi
  echo "$1: $2"
}
check "$1" highestAvailable
check "$2" highestAvailable
check "$3" asInvoker
[ $# -lt 4 ] || check "$4" highestAvailable
exit $status
