#!/usr/bin/env bash
# scripts/windows-smoke.sh [BUILD_FOLDER] [PNG]: the portable Windows folder
# (BUILD_FOLDER/Torvane, default build-windows) as a user meets it. Its
# torvane.exe runs under wine in a wine desktop on a virtual X display, loads
# the example module the folder remembers, translates the start-up sample to
# MS code and back, saves a picture of the window (default
# BUILD_FOLDER/screenshot-windows.png; docs/screenshot-windows.png is one) and
# must exit 0, which it does only when the sample came back unchanged.
# The program runs from a scratch copy of the folder, in the build folder's
# own wine prefix (BUILD_FOLDER/wine), never the user's ~/.wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build-windows}
case $build in /*) ;; *) build=$PWD/$build ;; esac
out=${2:-$build/screenshot-windows.png}
case $out in /*) ;; *) out=$PWD/$out ;; esac
folder=$build/Torvane
prefix=$build/wine
wine_run=$root/scripts/wine-run.sh

[ -x "$folder/torvane.exe" ] || { echo "no $folder/torvane.exe: run make windows first" >&2; exit 1; }

# The prefix as the tests make it, then what a desktop needs: fonts for Latin
# text (wine's own) and for Chinese text (WenQuanYi Micro Hei), and a wine
# desktop for torvane.exe alone, so its window has a frame, caption and icon.
"$wine_run" "$prefix" cmd /c exit >/dev/null
fonts=$prefix/drive_c/windows/Fonts
mkdir -p "$fonts"
cp -u /usr/share/wine/fonts/* /usr/share/fonts/truetype/wqy/wqy-microhei.ttc "$fonts/"
"$wine_run" "$prefix" reg add 'HKCU\Software\Wine\AppDefaults\torvane.exe\Explorer' \
  /v Desktop /d Torvane /f >/dev/null 2>&1
"$wine_run" "$prefix" reg add 'HKCU\Software\Wine\Explorer\Desktops' \
  /v Torvane /d 1500x900 /f >/dev/null 2>&1

# The window program opens no console window, and both programs carry the
# project's version and an icon in their resources.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
headers=$(x86_64-w64-mingw32-objdump -p "$folder/torvane.exe")
grep -q 'Subsystem.*(Windows GUI)' <<<"$headers" ||
  { echo "windows-smoke: torvane.exe is not a window program" >&2; exit 1; }
for exe in torvane.exe torvane-cli.exe; do
  texts=$(x86_64-w64-mingw32-strings -el "$folder/$exe")
  grep -A1 -x FileVersion <<<"$texts" | grep -qx "$version" ||
    { echo "windows-smoke: $exe does not carry version $version" >&2; exit 1; }
  sections=$(x86_64-w64-mingw32-objdump -h "$folder/$exe")
  grep -q '\.rsrc' <<<"$sections" || { echo "windows-smoke: $exe has no resources" >&2; exit 1; }
done

# Nothing outside the folder: every DLL a program or plugin imports is in the
# folder or is part of Windows.
missing=0
while IFS= read -r -d '' binary; do
  for dll in $(x86_64-w64-mingw32-objdump -p "$binary" | sed -n 's/^\tDLL Name: //p'); do
    case ${dll,,} in api-ms-win-*|ext-ms-win-*) continue ;; esac  # API sets: Windows itself
    if [ -z "$(find "$folder" "$prefix/drive_c/windows/system32" -maxdepth 1 -iname "$dll" -print -quit)" ]; then
      echo "windows-smoke: ${binary#"$folder"/} needs $dll, which the folder lacks" >&2
      missing=1
    fi
  done
done < <(find "$folder" -iname '*.exe' -print0 -o -iname '*.dll' -print0)
[ "$missing" -eq 0 ] || exit 1

stage=$build/smoke
rm -rf "$stage"
mkdir -p "$stage"
cp -r "$folder" "$stage/"
cd "$stage/Torvane"

status=0
# Plain wine, without the MinGW runtime on the search path that the tests
# get: the folder must hold what it needs.
xvfb-run -a -s "-screen 0 1600x1000x24 -dpi 96 -nolisten tcp" \
  env WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8 \
  wine torvane.exe --smoke-test=smoke.png || status=$?
WINEPREFIX=$prefix wineserver -w || true
if [ "$status" -ne 0 ] || [ ! -s smoke.png ]; then
  echo "windows-smoke: torvane.exe failed (exit status $status)" >&2
  exit 1
fi
mkdir -p "$(dirname "$out")"
mv smoke.png "$out"
echo "windows-smoke: the example module loaded and the sample came back both ways; picture in $out"
