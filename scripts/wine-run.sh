#!/usr/bin/env bash
# wine-run.sh [--plain] PREFIX PROGRAM [ARGS...]: runs a Windows program under
# wine in the wine prefix PREFIX (made on first use), with the MinGW runtime
# DLLs on its search path and wine's own chatter off. Standard streams and the
# exit status are the program's. The Windows build uses it as its test
# emulator; --plain leaves the runtime off the search path, so a program must
# find every DLL it needs in its own folder, as on a user's machine (the
# smoke test of the portable folder).
set -euo pipefail
plain=no
if [ "${1:-}" = --plain ]; then
  plain=yes
  shift
fi
[ $# -ge 2 ] || { echo "usage: $0 [--plain] PREFIX PROGRAM [ARGS...]" >&2; exit 2; }
export WINEPREFIX=$1
shift
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
# wine turns the Unix arguments and file names into UTF-16 through the
# locale's character set: UTF-8, as the file names are, whatever the caller's.
export LC_ALL=C.UTF-8
# No Mono or Gecko installer dialogs while the prefix is made.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
if [ "$plain" = no ]; then
  runtime="Z:\\usr\\lib\\gcc\\x86_64-w64-mingw32\\12-posix;Z:\\usr\\x86_64-w64-mingw32\\lib"
  export WINEPATH="$runtime${WINEPATH:+;$WINEPATH}"
fi

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  # Tests start in parallel: one of them makes the prefix, the others wait.
  (
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      wineboot --init >/dev/null 2>&1 || true
    fi
  ) 9>"$WINEPREFIX.lock"
fi
exec wine "$@"
