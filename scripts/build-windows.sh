#!/usr/bin/env bash
# scripts/build-windows.sh [BUILD_FOLDER] [CMAKE_OPTION...]: cross-builds
# Torvane for 64-bit Windows with MinGW-w64 in BUILD_FOLDER (default
# build-windows), against a Qt for Windows that scripts/build-qt-windows.sh
# builds once and caches, and fills BUILD_FOLDER/Torvane, the portable folder,
# with its zip beside it. `make windows` and scripts/test-windows.sh both come
# here, so they share one configuration and one set of objects.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-windows}
shift || true
jobs=${JOBS:-$(nproc)}

./scripts/install-deps.sh windows
qt=$(./scripts/build-qt-windows.sh)
# GoogleTest for the tests, built and cached the same way.
gtest=$(./scripts/build-gtest-windows.sh)

cmake -S . -B "$build" \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_PREFIX_PATH="$qt;$gtest" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTORVANE_BUILD_BENCH=OFF -DTORVANE_BUILD_APP=ON \
  "$@" >/dev/null
cmake --build "$build" -j "$jobs"
cmake --build "$build" --target windows_folder >/dev/null
zip=$(ls "$build"/Torvane-*-windows-x64.zip)
echo "$build/Torvane: $(du -sh "$build/Torvane" | cut -f1); $zip: $(du -h "$zip" | cut -f1)"
