#!/usr/bin/env bash
# Cross-builds GoogleTest for 64-bit Windows once, from the source Debian
# ships in its googletest package (/usr/src/googletest), with MinGW-w64, and
# installs it where find_package(GTest) finds it through CMAKE_PREFIX_PATH.
# The result is cached outside the repository, beside the Qt for Windows of
# scripts/build-qt-windows.sh, keyed by the package's version and the
# compilers, so a second run costs nothing.
# Prints the install prefix on standard output; progress goes to standard error.
# Usage: scripts/build-gtest-windows.sh          (JOBS=n to limit the build jobs)
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
toolchain=$here/cmake/mingw-w64-x86_64.cmake
source_dir=/usr/src/googletest

version=$(dpkg-query -W -f='${Version}' googletest)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/torvane
prefix=$cache/googletest-$version-mingw
work=$cache/googletest-$version-mingw-work
jobs=${JOBS:-$(nproc)}

options=(
  -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_TOOLCHAIN_FILE="$toolchain"
  -DCMAKE_INSTALL_PREFIX="$prefix"
  -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON
)

what="googletest $version"
lock=googletest-$version-mingw.lock
. "$here/scripts/cached-build.sh"

log() { echo "build-gtest-windows: $*" >&2; }
[ -f "$source_dir/CMakeLists.txt" ] || { log "$source_dir is missing: run scripts/install-deps.sh windows"; exit 1; }

log "building GoogleTest $version for Windows"
rm -rf "$work" "$prefix"
{ cmake -S "$source_dir" -B "$work" "${options[@]}" &&
  cmake --build "$work" --parallel "$jobs" &&
  cmake --install "$work"; } >"$cache/googletest-$version-mingw.log" 2>&1 ||
  { tail -40 "$cache/googletest-$version-mingw.log" >&2; log "failed (log: $cache/googletest-$version-mingw.log)"; exit 1; }
printf '%s' "$stamp_text" >"$stamp"
rm -rf "$work"
echo "$prefix"
