#!/usr/bin/env bash
# scripts/test-windows.sh [BUILD_FOLDER]: cross-builds Torvane for 64-bit
# Windows with MinGW-w64 (default folder build-windows/) and runs its tests
# under wine: the core tests, the command-line test, the comparison of the
# Windows command line with the Linux one (built in build/, or in
# $HOST_BUILD), the window tests, and the smoke test of the portable folder
# (scripts/windows-smoke.sh). The wine prefix lives in BUILD_FOLDER/wine,
# never in ~/.wine.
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

# The prefix is made once, before the build's test discovery and the tests
# start wine in parallel.
mkdir -p "$build"
./scripts/wine-run.sh "$(cd "$build" && pwd)/wine" cmd /c exit >/dev/null
# The same build as `make windows`, with its tests.
JOBS=$jobs ./scripts/build-windows.sh "$build" -DBUILD_TESTING=ON \
  -DTORVANE_HOST_CLI="$(cd "$host_build" && pwd)/cli/torvane-cli"
# The window tests need a display; wine draws on a virtual one. A test that
# fails gets a second start: wine, started many times at once, now and then
# fails to bring a test process up at all (no output, nothing run).
(cd "$build" && "$source_dir/scripts/virtual-display.sh" 3200x1200 \
  ctest --output-on-failure -j "$jobs" --repeat until-pass:2)

# The portable folder as a user meets it.
./scripts/windows-smoke.sh "$build"
