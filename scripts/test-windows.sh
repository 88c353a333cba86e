#!/usr/bin/env bash
# scripts/test-windows.sh [BUILD_FOLDER]: cross-builds Torvane for 64-bit
# Windows with MinGW-w64 (default folder build-windows/) and runs its tests
# under wine: the core tests, the command-line test, and the comparison of
# the Windows command line with the Linux one (built in build/, or in
# $HOST_BUILD). The wine prefix lives in BUILD_FOLDER/wine, never in ~/.wine.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
build=${1:-build-windows}
host_build=${HOST_BUILD:-build}
jobs=${JOBS:-$(nproc)}

./scripts/install-deps.sh windows

# The Linux command line whose bytes the Windows one must match.
if [ ! -f "$host_build/CMakeCache.txt" ]; then
  cmake -S . -B "$host_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$host_build" --target torvane-cli -j "$jobs" >/dev/null

cmake_args=(
  -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-w64-x86_64.cmake"
  -DCMAKE_BUILD_TYPE=RelWithDebInfo
  -DTORVANE_BUILD_BENCH=OFF
  -DTORVANE_BUILD_APP="${TORVANE_BUILD_APP:-OFF}"
  -DTORVANE_HOST_CLI="$(cd "$host_build" && pwd)/cli/torvane-cli"
)
cmake -S . -B "$build" "${cmake_args[@]}" >/dev/null

# The prefix is made once, before the build's test discovery and the tests
# start wine in parallel.
./scripts/wine-run.sh "$(cd "$build" && pwd)/wine" cmd /c exit >/dev/null
cmake --build "$build" -j "$jobs"
cd "$build"
ctest --output-on-failure -j "$jobs"
