#!/usr/bin/env bash
# What `make run` starts: the window on a desktop; without a display, the
# command line on the bundled example module, translating the start-up sample
# block both ways.
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

if { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; } && [ -x "$build/app/torvane" ]; then
  exec "$build/app/torvane"
fi

cli="$build/cli/torvane-cli"
module="$root/examples/modules/Example"
sample='520 3 1224979098644774912 360287970189639874 18 '
echo "== TXT code -> MS code: $sample"
ms=$(printf '%s' "$sample" | "$cli" --module "$module" to-ms)
printf '%s\n' "$ms"
echo "== MS code -> TXT code"
printf '%s' "$ms" | "$cli" --module "$module" to-txt
echo
