#!/usr/bin/env bash
# Installs, from Debian packages, what Torvane needs to build, test and run.
# Only missing packages are installed, so a second run is quick and silent.
# `install-deps.sh windows` adds what the Windows build and its tests under
# wine need (scripts/test-windows.sh asks for it).
set -euo pipefail

packages=(
  g++ cmake make pkg-config
  qt6-base-dev qt6-translations-l10n
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth openbox
  strace
  qt6-l10n-tools qt6-tools-dev
  dpkg-dev file appstream desktop-file-utils
  fonts-wqy-microhei
  clang-14 libclang-rt-14-dev
)
if [ "${1:-}" = windows ]; then
  packages+=(
    g++-mingw-w64-x86-64-posix
    googletest
    wine wine64 fonts-wine
    ninja-build
  )
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
