#!/usr/bin/env bash
# The Windows command line prints the same bytes as the Linux one: the load's
# console lines, every script as MS code and the round-trip check of the real
# module, and the same for a module whose folder and root have Chinese names
# and blanks. Exit 77 (skipped) when either program or the data is missing.
# Usage: cli_same_bytes_test.sh HOST_CLI WINDOWS_CLI SOURCE_DIR SHARED_DIR EMULATOR...
set -u
host_cli=$1 windows_cli=$2 source_dir=$3 shared_dir=$4
shift 4
emulator=("$@")
if [ ! -x "$host_cli" ] || [ ! -f "$windows_cli" ]; then
  echo "SKIP: needs the Linux torvane-cli ($host_cli) and the Windows one ($windows_cli)"
  exit 77
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The user's own configuration stays out of the comparison.
export XDG_CONFIG_HOME="$tmp/config"
failures=0
ran=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# same NAME MODULE ARGS...: runs both programs on MODULE and compares exit
# status, standard output and standard error byte for byte. Each program
# reads the companion files beside it, as a user's copy does.
same() {
  local name=$1 module=$2
  shift 2
  "$host_cli" --module "$module" "$@" >"$tmp/linux.out" 2>"$tmp/linux.err"
  local host_status=$?
  "${emulator[@]}" "$windows_cli" --module "$module" "$@" >"$tmp/windows.out" 2>"$tmp/windows.err"
  local windows_status=$?
  ran=$((ran + 1))
  [ "$host_status" -eq "$windows_status" ] || fail "$name: exit $windows_status on Windows, $host_status on Linux"
  cmp -s "$tmp/linux.out" "$tmp/windows.out" ||
    fail "$name: standard output differs: $(cmp "$tmp/linux.out" "$tmp/windows.out" 2>&1 | head -c 300)"
  cmp -s "$tmp/linux.err" "$tmp/windows.err" ||
    fail "$name: console lines differ: $(diff "$tmp/linux.err" "$tmp/windows.err" | head -n 6)"
}

native="$shared_dir/modules/Native"
if [ -d "$native" ]; then
  same "load of the real module" "$native" load
  same "scripts of the real module" "$native" scripts
  same "scripts --check of the real module" "$native" scripts --check
  grep -qx '610个脚本译回后不变（共610个）' "$tmp/windows.out" || fail "Windows summary: $(tail -n 1 "$tmp/windows.out")"
else
  echo "SKIP: no real module at $native"
fi

example="$source_dir/examples/modules/Example"
if [ -d "$example" ]; then
  chinese="$tmp/模组 根/示例 模组"
  mkdir -p "$(dirname "$chinese")"
  cp -r "$example" "$chinese"
  same "load of a Chinese-named module folder" "$chinese" load
  grep -q '成功加载module所有数据，可以编译。' "$tmp/windows.err" || fail "Windows load of $chinese: $(tail -n 3 "$tmp/windows.err")"
  same "scripts of a Chinese-named module folder" "$chinese" scripts
  # A relative path, as a user in the root would type it.
  pushd "$(dirname "$chinese")" >/dev/null
  same "load by a relative Chinese path" "示例 模组" load
  popd >/dev/null

  # Programs in folders with Chinese names and blanks find their companion
  # files there.
  for side in linux windows; do
    mkdir -p "$tmp/程序 $side"
    if [ $side = linux ]; then from=$host_cli; else from=$windows_cli; fi
    cp "$from" "$(dirname "$from")"/*.py "$tmp/程序 $side/"
  done
  host_cli="$tmp/程序 linux/$(basename "$host_cli")"
  windows_cli="$tmp/程序 windows/$(basename "$windows_cli")"
  same "programs in Chinese-named folders" "$chinese" load
  grep -q '成功加载module所有数据，可以编译。' "$tmp/windows.err" || fail "Windows program in $(dirname "$windows_cli"): $(tail -n 3 "$tmp/windows.err")"
else
  echo "SKIP: no example module at $example"
fi

[ "$ran" -eq 0 ] && exit 77
[ "$failures" -eq 0 ] && echo "the Windows and Linux command lines agree ($ran comparisons)"
[ "$failures" -eq 0 ]
