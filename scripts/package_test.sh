#!/usr/bin/env bash
# Unpacks Torvane's Debian package into a scratch root, as dpkg would install
# it, and checks what a user gets: the file name, the dependencies, the
# installed tree, the desktop entry and AppStream data, and a load of the
# bundled example module by the installed torvane-cli from a read-only copy.
# Prints the package's size and its installed size.
# Usage: package_test.sh FILE.deb
#        package_test.sh --build BUILD_DIR   (packs that build first)
set -u
tmp=$(mktemp -d)
trap 'chmod -R u+w "$tmp"; rm -rf "$tmp"' EXIT
chmod 755 "$tmp"  # an unprivileged user runs the installed copy below
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if [ "${1:-}" = --build ]; then
  for tool in cpack dpkg-shlibdeps; do
    command -v "$tool" >/dev/null || { echo "SKIP: no $tool"; exit 77; }
  done
  (cd "$2" && cpack -G DEB -B "$tmp/pack" >"$tmp/cpack.log" 2>&1) || { cat "$tmp/cpack.log"; exit 1; }
  deb=$(ls "$tmp"/pack/torvane_*.deb)
else
  deb=$1
fi
[ -f "$deb" ] || { echo "FAIL: no package $deb"; exit 1; }

arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "torvane_1.0.0.0_${arch}.deb" ] || fail "package file name: $(basename "$deb")"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6 libqt6widgets6 libqt6gui6 libqt6core6; do
  grep -q "\b$lib\b" <<<"$depends" || fail "Depends names $lib: $depends"
done

root="$tmp/root"
dpkg -x "$deb" "$root" || { echo "FAIL: dpkg -x"; exit 1; }
share="$root/usr/share"
for f in usr/bin/torvane usr/bin/torvane-cli \
         usr/share/torvane/header_operations_dic.py usr/share/torvane/slot_code.py \
         usr/share/torvane/Module_constants.py usr/share/torvane/examples/modules/Example/module.ini \
         usr/share/applications/torvane.desktop usr/share/metainfo/io.github.torvane.torvane.metainfo.xml; do
  [ -e "$root/$f" ] || fail "installed: /$f"
done
for size in 16 22 24 32 48 64 128 256; do
  icon="$share/icons/hicolor/${size}x${size}/apps/torvane.png"
  file "$icon" 2>/dev/null | grep -q "PNG image data, $size x $size" || fail "icon ${size}x${size}: $(file "$icon")"
done

entry="$share/applications/torvane.desktop"
for line in '^Type=Application$' '^Name=Torvane$' '^Name\[zh_CN\]=' '^Comment=' '^Exec=torvane$' \
            '^Icon=torvane$' '^Categories=Development;$'; do
  grep -q "$line" "$entry" || fail "desktop entry has $line"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$entry" || fail "desktop-file-validate"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --pedantic "$share/metainfo/io.github.torvane.torvane.metainfo.xml" >"$tmp/as.log" 2>&1 \
    || fail "appstreamcli validate: $(cat "$tmp/as.log")"
fi
ldd "$root/usr/bin/torvane" | grep -q 'not found' && fail "every library of torvane is there: $(ldd "$root/usr/bin/torvane" | grep 'not found')"

# A read-only copy of the installed tree. Root writes through mode bits, so
# root runs it as nobody.
ro="$tmp/ro"
cp -a "$root" "$ro" && chmod -R a-w "$ro"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  if command -v setpriv >/dev/null; then
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  else
    echo "NOTE: running as root without setpriv: the copy is read-only by its mode bits only"
  fi
fi
mkdir -m 777 "$tmp/home"
run() {
  "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$tmp/home" LANG=C.UTF-8 "$@"
}
cli="$ro/usr/bin/torvane-cli"
example="$ro/usr/share/torvane/examples/modules/Example"
run sh -c "touch '$ro/usr/bin/probe'" 2>/dev/null && fail "the copy is read-only for the user who runs it"
if ! run "$cli" --module "$example" load >"$tmp/out" 2>"$tmp/err"; then
  fail "installed torvane-cli loads the example module: $(cat "$tmp/err")"
fi
grep -q '^成功加载操作号共3113条。$' "$tmp/err" || fail "the vocabulary line: $(head -n 3 "$tmp/err")"
grep -q '^成功加载module所有数据，可以编译。$' "$tmp/err" || fail "the load's closing line"
run "$cli" --lang en --module "$example" load >"$tmp/out" 2>"$tmp/err" || fail "installed torvane-cli --lang en"
grep -q '^All module data loaded, ready to compile.$' "$tmp/err" || fail "English console lines: $(tail -n 2 "$tmp/err")"
printf '520 3 1224979098644774912 360287970189639874 18 ' >"$tmp/sample.txt"
run "$cli" --module "$example" to-ms "$tmp/sample.txt" >"$tmp/out" 2>"$tmp/err" || fail "installed to-ms: $(cat "$tmp/err")"
grep -q '^(troop_get_slot,":var_0","trp_' "$tmp/out" || fail "installed to-ms result: $(cat "$tmp/out")"
[ -z "$(find "$ro" -newer "$tmp/sample.txt" 2>/dev/null)" ] || fail "nothing is written into the installed tree"

# The window starts from the installed tree, loads the bundled example
# module (remembered in the user's configuration folder), translates its
# start-up sample both ways and quits (no display needed).
mkdir -m 777 "$tmp/shot" "$tmp/home/.config" "$tmp/home/.config/Torvane"
printf '%s\r\n%s\r\n' "$(dirname "$example")" Example >"$tmp/home/.config/Torvane/Module_path.ini"
chmod 666 "$tmp/home/.config/Torvane/Module_path.ini"
if ! run QT_QPA_PLATFORM=offscreen "$ro/usr/bin/torvane" --smoke-test="$tmp/shot/window.png" >"$tmp/win.log" 2>&1 ||
   [ ! -s "$tmp/shot/window.png" ]; then
  fail "the installed window starts and translates: $(head -c 400 "$tmp/win.log")"
fi

echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes;" \
  "installed size $(dpkg-deb -f "$deb" Installed-Size) KiB ($(du -sk "$root" | cut -f1) KiB unpacked)"
[ "$failures" -eq 0 ] && echo "all package checks passed"
[ "$failures" -eq 0 ]
