#!/usr/bin/env bash
# Runs a command on a virtual 1366x768 X display with a window manager, so
# a window gets the title bar and borders users see:
#
#   scripts/with_window_manager.sh COMMAND [ARGS...]
#
# Exits 77 (a skip to ctest) where Xvfb or openbox is not installed.
set -uo pipefail
command -v Xvfb >/dev/null && command -v openbox >/dev/null || { echo "no Xvfb or openbox: skipped"; exit 77; }
display=
for n in $(seq 140 199); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=:$n; break; fi
done
[ -n "$display" ] || { echo "no free X display"; exit 1; }
Xvfb "$display" -screen 0 1366x768x24 -dpi 96 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$wm" "$xvfb" 2>/dev/null; wait 2>/dev/null' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
DISPLAY=$display openbox >/dev/null 2>&1 &
wm=$!
sleep 1
DISPLAY=$display QT_QPA_PLATFORM=xcb "$@"
