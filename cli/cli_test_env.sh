# Sourced by the command-line tests after they set `cli` and `emulator`
# (an array: wine for a Windows build, or empty): a scratch folder `tmp`
# removed at exit, `cli` made one command that runs the program under its
# emulator, the user's own configuration kept out of the checks, and
# `fail`, which counts into `failures`, and `expect`.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if [ ${#emulator[@]} -gt 0 ]; then
  printf '#!/usr/bin/env bash\nexec %s "$@"\n' "$(printf '%q ' "${emulator[@]}" "$cli")" >"$tmp/cli"
  chmod +x "$tmp/cli"
  cli="$tmp/cli"
fi
export XDG_CONFIG_HOME="$tmp/config"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# expect STATUS DESCRIPTION -- COMMAND...: runs COMMAND with stdout and stderr
# in $tmp/out and $tmp/err and checks its exit status.
expect() {
  local want=$1 what=$2; shift 3
  "$@" >"$tmp/out" 2>"$tmp/err"
  local got=$?
  [ "$got" -eq "$want" ] || fail "$what: exit $got, expected $want; stderr: $(head -c 400 "$tmp/err")"
}
