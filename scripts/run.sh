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
# The MS code goes through a file, so the second step reads the bytes the
# first one wrote (a shell variable would lose the final line break).
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
echo "== TXT code -> MS code: $sample"
printf '%s' "$sample" | "$cli" --module "$module" to-ms >"$tmp/sample.ms"
cat "$tmp/sample.ms"
echo "== MS code -> TXT code"
"$cli" --module "$module" to-txt "$tmp/sample.ms"
echo
