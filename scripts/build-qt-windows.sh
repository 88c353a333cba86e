#!/usr/bin/env bash
# Cross-builds Qt for 64-bit Windows once, from Debian's own qtbase source
# package (the version of the host Qt, whose moc, rcc and uic it reuses), with
# MinGW-w64. The result is cached outside the repository, keyed by the Qt
# version and the configure options, so a second run costs nothing.
# Prints the install prefix on standard output; progress goes to standard error.
# Usage: scripts/build-qt-windows.sh          (JOBS=n to limit the build jobs)
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
toolchain=$here/cmake/mingw-w64-x86_64.cmake

# The host Qt decides the version: its tools must be the same release.
host_src_version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
qt_version=${host_src_version%%+*}
qt_version=${qt_version#*:}

cache=${XDG_CACHE_HOME:-$HOME/.cache}/torvane
prefix=$cache/qt-$qt_version-mingw
work=$cache/qt-$qt_version-mingw-work
jobs=${JOBS:-$(nproc)}

options=(
  -G Ninja
  -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_TOOLCHAIN_FILE="$toolchain"
  -DCMAKE_INSTALL_PREFIX="$prefix"
  -DQT_HOST_PATH=/usr
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DQT_BUILD_TESTS=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_BENCHMARKS=OFF
  # The Debian tarball has no OpenGL headers for Windows and no wintab;
  # OFF alone for OpenGL still fails configure.
  -DFEATURE_opengl=OFF -DINPUT_opengl=no
  -DFEATURE_tabletevent=OFF -DFEATURE_direct2d=OFF
  # Without this qwindows.dll misses a font database at link time.
  -DFEATURE_directwrite3=OFF
  # Only Core, Gui, Widgets and Test are used.
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF
  -DFEATURE_vulkan=OFF -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF
  -DFEATURE_xml=OFF -DFEATURE_icu=OFF
  -DFEATURE_testlib=ON
)

what="qtbase $host_src_version"
lock=qt-$qt_version-mingw.lock
. "$here/scripts/cached-build.sh"

log() { echo "build-qt-windows: $*" >&2; }
for tool in x86_64-w64-mingw32-g++-posix ninja dpkg-source; do
  command -v "$tool" >/dev/null || { log "$tool is missing: run scripts/install-deps.sh"; exit 1; }
done

started=$(date +%s)
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial"
# A private deb-src list and index, so /etc/apt stays as it is. The index is
# checked against the archive's signed Release file, and apt checks the hash
# of every file it fetches.
sources=$work/apt/sources.list
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
echo "deb-src [signed-by=$keyring] http://deb.debian.org/debian bookworm main" >"$sources"
apt_opts=(
  -o Dir::Etc::SourceList="$sources"
  -o Dir::Etc::SourceParts=/nonexistent
  -o Dir::State::Lists="$work/apt/lists"
  -o Dir::Cache="$work/apt/cache"
  -o Debug::NoLocking=1
)

src_dir=$(find "$work/src" -maxdepth 1 -mindepth 1 -type d -name 'qt6-base-*' 2>/dev/null | head -1 || true)
if [ -z "$src_dir" ] || [ ! -f "$work/src/.unpacked-$host_src_version" ]; then
  rm -rf "$work/src"
  mkdir -p "$work/src"
  log "fetching the qtbase $host_src_version source package"
  apt-get "${apt_opts[@]}" update -qq >&2
  # The host's exact source version first; the archive may have moved on
  # within the same Qt release.
  (cd "$work/src" && { apt-get "${apt_opts[@]}" source -qq "qt6-base=$host_src_version" >&2 ||
                       apt-get "${apt_opts[@]}" source -qq qt6-base >&2; })
  src_dir=$(find "$work/src" -maxdepth 1 -mindepth 1 -type d -name 'qt6-base-*' | head -1)
  case "$(basename "$src_dir")" in
    qt6-base-"$qt_version"*) ;;
    *) log "the archive holds $(basename "$src_dir"), not Qt $qt_version"; exit 1 ;;
  esac
  touch "$work/src/.unpacked-$host_src_version"
fi

log "configuring Qt $qt_version for Windows"
rm -rf "$work/build" "$prefix"
t0=$(date +%s)
cmake -S "$src_dir" -B "$work/build" "${options[@]}" >"$work/configure.log" 2>&1 ||
  { tail -40 "$work/configure.log" >&2; log "configure failed (log: $work/configure.log)"; exit 1; }
t1=$(date +%s)
log "building with $jobs jobs (configure took $((t1 - t0)) s)"
cmake --build "$work/build" --parallel "$jobs" >"$work/build.log" 2>&1 ||
  { tail -40 "$work/build.log" >&2; log "build failed (log: $work/build.log)"; exit 1; }
t2=$(date +%s)
cmake --install "$work/build" >"$work/install.log" 2>&1 ||
  { tail -20 "$work/install.log" >&2; log "install failed"; exit 1; }
printf '%s' "$stamp_text" >"$stamp"
# The source and objects are not needed once installed.
rm -rf "$work/build"
log "Qt installed in $prefix: build $((t2 - t1)) s, $(( $(date +%s) - started )) s in all"
echo "$prefix"
