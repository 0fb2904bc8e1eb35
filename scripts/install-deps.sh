#!/usr/bin/env bash
# Installs, as root, whatever a fresh Debian 12 machine lacks to build and test
# every tree. qemu-user-static runs the 32-bit test programs where the kernel
# cannot; on an amd64 host Debian registers no i386 handler with binfmt_misc,
# so Wine's own 32-bit loader is never routed through it. Idempotent: a second run does nothing but check.
set -euo pipefail

need=()
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

pkgs=(cmake ninja-build g++ clang libclang-rt-14-dev libbz2-dev googletest libgtest-dev
      g++-mingw-w64-i686 gcc-mingw-w64-i686 g++-mingw-w64-x86-64 gcc-mingw-w64-x86-64 mingw-w64-tools dpkg-dev
      wine wine64 wine32:i386 xvfb xauth x11-utils python3
      osslsigncode openssl ccache
      gcc-multilib g++-multilib qemu-user-static)

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
  updated=0
fi

# The bzip2 sources for the Windows build come from Debian's source archive.
if ! grep -rqs 'deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed -i 's/^Types: deb$/Types: deb deb-src/' /etc/apt/sources.list.d/debian.sources
  else
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >> /etc/apt/sources.list
  fi
  updated=0
fi

for p in "${pkgs[@]}"; do have "$p" || need+=("$p"); done

if [ ${#need[@]} -gt 0 ] || [ "${updated:-1}" = 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
fi
if [ ${#need[@]} -gt 0 ]; then
  echo "installing: ${need[*]}" >&2
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi
