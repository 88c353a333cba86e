#!/usr/bin/env bash
# virtual-display.sh WIDTHxHEIGHT COMMAND [ARGS...]: runs COMMAND on a virtual
# X display of that size (24-bit colour, 96 dpi, no TCP listener), through
# xvfb-run where it is installed, else on a plain Xvfb of its own. Standard
# streams and the exit status are COMMAND's. The screenshot, the Windows
# tests and the Windows smoke test all draw here, so they see one screen.
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 WIDTHxHEIGHT COMMAND [ARGS...]" >&2; exit 2; }
screen="$1x24"
shift
if command -v xvfb-run >/dev/null; then
  exec xvfb-run -a -s "-screen 0 $screen -dpi 96 -nolisten tcp" "$@"
fi
display=:97
Xvfb "$display" -screen 0 "$screen" -dpi 96 -nolisten tcp &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null' EXIT
sleep 1
status=0
DISPLAY=$display "$@" || status=$?
exit "$status"
