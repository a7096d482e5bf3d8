#!/usr/bin/env bash
# Builds the Debian package from the build folder into a temporary folder and
# checks what apt would see: the dependencies found by dpkg-shlibdeps plus
# the hand-named ones, the installed layout, and a host that starts from the
# unpacked package.
# Usage: debian_package_test.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB -B "$work/out" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$work"/out/kelvo-ide_*_amd64.deb 2>/dev/null | head -1)
[ -n "$deb" ] || fail "no package made: $(ls "$work/out")"
dev=$(ls "$work"/out/kelvo-controls-dev_*_amd64.deb 2>/dev/null | head -1)
[ -n "$dev" ] || fail "no controls package made: $(ls "$work/out")"

depends=$(dpkg-deb -f "$deb" Depends)
# The package names in Depends, one a line.
sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends" >"$work/depends"
has() { grep -Fqx "$1" "$work/depends"; }
# Our own libraries come with the package; nothing may ask for them.
grep -Eq "classlib|toolsapi" <<<"$depends" && fail "Depends names our own libraries: $depends"
# What is only loaded or run, named by hand.
for d in libsmbclient xdg-utils fonts-dejavu-core; do
  has "$d" || fail "Depends lacks $d: $depends"
done

dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./||' >"$work/files"
for f in usr/bin/idehost usr/bin/cargobay-settings usr/lib/kelvo/libclasslib.so usr/lib/kelvo/libtoolsapi.so \
  usr/lib/kelvo/plugins/libcargobay.so usr/share/applications/org.kelvo.ide.desktop \
  usr/share/metainfo/org.kelvo.ide.metainfo.xml usr/share/icons/hicolor/48x48/apps/org.kelvo.ide.png; do
  grep -qx "$f" "$work/files" || fail "$f is not in the package"
done
# The controls library for other programs is a package of its own: its
# libraries, headers, the files that find them and the designer plugin; the
# IDE's package has none of it and does not need the designer's libraries.
grep -q "kelvocontrols\|KelvoControls" "$work/files" && fail "the IDE package holds the controls library"
grep -q "libqt6designer" <<<"$depends" && fail "the IDE package needs the form designer: $depends"
dpkg-deb -c "$dev" | awk '{ print $6 }' | sed 's|^\./||' >"$work/devfiles"
for f in usr/lib/libkelvocontrols-drawing.so.0 usr/lib/libkelvocontrols-listbox.so \
  usr/include/kelvocontrols/listbox/VorevAvuLuxSmoothListBox.h usr/include/kelvocontrols/classlib/Types.h \
  usr/lib/cmake/KelvoControls/KelvoControlsConfig.cmake usr/lib/pkgconfig/kelvocontrols.pc \
  usr/lib/x86_64-linux-gnu/qt6/plugins/designer/libkelvocontrols-designer.so; do
  grep -qx "$f" "$work/devfiles" || fail "$f is not in the controls package"
done
devdepends=$(dpkg-deb -f "$dev" Depends)
grep -q "kelvo" <<<"$devdepends" && fail "the controls package asks for our own libraries: $devdepends"
grep -q "qt6-base-dev" <<<"$devdepends" || fail "the controls package lacks qt6-base-dev: $devdepends"
grep -q "tests/\|testplugin\|brokenplugin\|_tests$" "$work/files" && fail "test files in the package"

dpkg-deb -x "$deb" "$work/root"
dpkg-deb -x "$dev" "$work/root"
sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$devdepends" >>"$work/depends"
# Every library a packaged program or module links comes from a package in
# Depends (as installed here), except our own.
for elf in "$work"/root/usr/bin/* "$work"/root/usr/lib/kelvo/*.so "$work"/root/usr/lib/kelvo/plugins/*.so \
  "$work"/root/usr/lib/libkelvocontrols-*.so.0 "$work"/root/usr/lib/*/qt6/plugins/designer/*.so; do
  ldd "$elf" >"$work/ldd"
  for lib in $(readelf -d "$elf" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    # The loader itself is listed by its path alone.
    path=$(awk -v l="$lib" '($1 == l && $2 == "=>") { print $3 } (index($1, "/" l) && $2 != "=>") { print $1 }' "$work/ldd")
    [ -n "$path" ] || fail "$(basename "$elf"): $lib not found"
    case $(realpath "$path") in "$work"/root/*) continue ;; esac
    pkg=$(dpkg -S "$path" 2>/dev/null || dpkg -S "$(realpath "$path")" 2>/dev/null || dpkg -S "/usr$path" 2>/dev/null) \
      || fail "$(basename "$elf"): no package owns $path"
    pkg=${pkg%%$'\n'*}
    pkg=${pkg%%:*}
    has "$pkg" || fail "$(basename "$elf") links $lib of $pkg, which Depends lacks: $depends"
  done
done
QT_QPA_PLATFORM=offscreen "$work/root/usr/bin/idehost" --version | grep -q "idehost (Kelvo IDE)" \
  || fail "the unpacked host does not start"
echo "package $(basename "$deb"): $(stat -c %s "$deb") bytes; Depends: $depends"
echo "package $(basename "$dev"): $(stat -c %s "$dev") bytes; Depends: $devdepends"
