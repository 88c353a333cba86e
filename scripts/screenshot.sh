#!/usr/bin/env bash
# Takes the README's screenshot: starts Torvane on a virtual X display with
# the bundled example module remembered, loads it, translates the start-up
# sample block both ways and saves a PNG of the window.
#
#   scripts/screenshot.sh [build folder] [output PNG]
#
# The program runs from a scratch copy of its folder, so the build's own
# Module_path.ini (the user's remembered choice) is neither read nor changed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=${2:-$root/docs/screenshot.png}
case $build in /*) ;; *) build=$PWD/$build ;; esac
case $out in /*) ;; *) out=$PWD/$out ;; esac

if [ ! -x "$build/app/torvane-screenshot" ]; then
  cmake -S "$root" -B "$build" >/dev/null
  cmake --build "$build" -j2 --target torvane-screenshot
fi

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp "$build/app/torvane-screenshot" "$stage/"
for f in "$build"/app/*.py; do [ -e "$f" ] && cp "$f" "$stage/"; done
printf '%s\r\n%s\r\n' "$root/examples/modules" Example >"$stage/Module_path.ini"

mkdir -p "$(dirname "$out")"
export QT_QPA_PLATFORM=xcb
if command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1600x1000x24 -dpi 96" "$stage/torvane-screenshot" --demo-screenshot="$out"
else
  display=:97
  Xvfb "$display" -screen 0 1600x1000x24 -dpi 96 -nolisten tcp &
  xvfb=$!
  trap 'kill "$xvfb" 2>/dev/null; rm -rf "$stage"' EXIT
  sleep 1
  DISPLAY=$display "$stage/torvane-screenshot" --demo-screenshot="$out"
fi
echo "saved $out"
