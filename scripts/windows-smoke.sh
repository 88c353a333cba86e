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
  # One application manifest, ours: a second (a toolkit's or a linker's
  # default) would leave which one Windows reads to the order of resources.
  texts=$(x86_64-w64-mingw32-strings -a "$folder/$exe")
  [ "$(grep -c '<assembly xmlns="urn:schemas-microsoft-com:asm.v1"' <<<"$texts")" -eq 1 ] ||
    { echo "windows-smoke: $exe does not carry exactly one manifest" >&2; exit 1; }
  for setting in 'level="asInvoker"' '<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>' \
                 '>true</longPathAware>' '>PerMonitorV2</dpiAwareness>'; do
    grep -qF "$setting" <<<"$texts" || { echo "windows-smoke: $exe's manifest lacks $setting" >&2; exit 1; }
  done
done

# What a user reads first, and the licences of everything the folder carries.
for file in README.txt 说明.txt LICENSES/Torvane.txt LICENSES/Qt.txt LICENSES/LGPL-3.txt LICENSES/GPL-3.txt \
            LICENSES/GCC-runtime.txt LICENSES/MinGW-w64-runtime.txt; do
  [ -s "$folder/$file" ] || { echo "windows-smoke: the folder lacks $file" >&2; exit 1; }
done
grep -q 'GCC RUNTIME LIBRARY EXCEPTION' "$folder/LICENSES/GCC-runtime.txt" ||
  { echo "windows-smoke: the GCC runtime's licence lacks its exception" >&2; exit 1; }
[ -e "$folder/Module_path.ini" ] &&
  { echo "windows-smoke: a shipped Module_path.ini would win over the user's own" >&2; exit 1; }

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

# A module folder, and a patch's output folder, at paths of over 300
# characters, past Windows' old limit of 260, as Windows sees them (Z:\...).
long=$stage/long
while [ ${#long} -lt 300 ]; do long=$long/a-folder-name-of-some-forty-characters; done
mkdir -p "$long/out"
cp -r "$root/examples/modules/Example" "$long/"
win_long="Z:${long//\//\\}"
cli() { "$wine_run" --plain "$prefix" "$folder/torvane-cli.exe" --module "$win_long\\Example" "$@"; }
cli load 2>"$stage/long.err" && grep -q '成功加载module所有数据' "$stage/long.err" ||
  { echo "windows-smoke: no load from a module folder at ${#win_long} characters: $(cat "$stage/long.err")" >&2; exit 1; }
block=$(cli blocks --list 2>/dev/null | head -n 1 | cut -f1)
cli block "$block" >"$stage/long.txt" 2>/dev/null && cli to-ms --count <"$stage/long.txt" >"$long/block.ms" 2>/dev/null &&
  cli patch "$block" "$win_long\\block.ms" --out "$win_long\\out" 2>"$stage/long.err" ||
  { echo "windows-smoke: no patch into a folder at ${#win_long} characters: $(cat "$stage/long.err")" >&2; exit 1; }
[ -s "$long/out/${block%%/*}" ] || { echo "windows-smoke: the patch wrote no ${block%%/*}" >&2; exit 1; }

cd "$stage/Torvane"
status=0
# Without the MinGW runtime on the search path that the tests get: the
# folder must hold what it needs.
"$root/scripts/virtual-display.sh" 1600x1000 \
  "$wine_run" --plain "$prefix" torvane.exe --smoke-test=smoke.png || status=$?
WINEPREFIX=$prefix wineserver -w || true
if [ "$status" -ne 0 ] || [ ! -s smoke.png ]; then
  echo "windows-smoke: torvane.exe failed (exit status $status)" >&2
  exit 1
fi
mkdir -p "$(dirname "$out")"
mv smoke.png "$out"
echo "windows-smoke: the example module loaded and the sample came back both ways; picture in $out"
