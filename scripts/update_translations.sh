#!/usr/bin/env bash
# Brings app/torvane_en.ts up to date with the window's texts: every text
# the window's code passes to tr() (Chinese, the source language) gets an
# entry, and entries whose text is gone are marked obsolete. Translate the
# new entries (Qt Linguist, or by hand: the <translation> elements), then
# build; the build compiles the file with lrelease.
set -euo pipefail
cd "$(dirname "$0")/.."
lupdate=$(command -v lupdate || echo /usr/lib/qt6/bin/lupdate)
"$lupdate" -silent -locations none -I . -source-language zh_CN -target-language en app -ts app/torvane_en.ts
