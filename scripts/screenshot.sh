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
"$root/scripts/virtual-display.sh" 1600x1000 "$stage/torvane-screenshot" --demo-screenshot="$out"
echo "saved $out"
