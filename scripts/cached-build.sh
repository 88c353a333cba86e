# Sourced by the scripts that build a dependency for Windows once into the
# cache (build-qt-windows.sh, build-gtest-windows.sh). Before sourcing, the
# caller sets `what` (the stamp's first line: the source and its version),
# `cache`, `prefix`, `lock` (the lock file's name in the cache) and `options`
# (the CMake options). When the build in `prefix` was made from the same
# source, options and compilers, this prints the prefix and ends the caller;
# otherwise it returns holding the lock, so a second caller waits and then
# finds the first one's build.

# The toolchain file's path is left out of the stamp, so every checkout of
# the repository shares one build.
stamp_text="$what
$(printf '%s\n' "${options[@]}" | grep -v '^-DCMAKE_TOOLCHAIN_FILE=')
$(x86_64-w64-mingw32-gcc-posix --version 2>/dev/null | head -1)
$(x86_64-w64-mingw32-g++-posix --version 2>/dev/null | head -1)"
stamp=$prefix/torvane-build-stamp.txt
built() { [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$stamp_text" ]; }
if built; then
  echo "$prefix"
  exit 0
fi

mkdir -p "$cache"
exec 9>"$cache/$lock"
flock 9
if built; then
  echo "$prefix"
  exit 0
fi
