#!/usr/bin/env bash
# Installs the build into a fresh prefix and builds two programs against the
# controls library from the installed files only: the example in
# examples/controls-gallery through find_package(KelvoControls), and a
# one-file program through pkg-config. Both run offscreen; the example's
# picture must show its list entries and the button's red badge.
# Usage: controls_package_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(realpath "$1")
source=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" \
  || { cat "$work/install.log" >&2; fail "cmake --install"; }
# Nothing installed may point back into the build or source tree.
if grep -rlE "$build|$source" "$prefix"/lib/cmake/KelvoControls "$prefix"/lib/pkgconfig; then
  fail "installed package files name the build or source tree"
fi
for lib in drawing markup button tabpager listbox; do
  soname=$(readelf -d "$prefix/lib/libkelvocontrols-$lib.so" | sed -n 's/.*SONAME.*\[\(.*\)\]/\1/p')
  [ "$soname" = "libkelvocontrols-$lib.so.0" ] || fail "libkelvocontrols-$lib.so has SONAME '$soname'"
done

# The designer plugin goes where the system's Qt looks for designer plugins,
# and finds the controls libraries of its own prefix.
plugin=$(ls "$prefix"/lib/*/qt6/plugins/designer/libkelvocontrols-designer.so 2>/dev/null | head -1)
[ -n "$plugin" ] || fail "no designer plugin under $prefix/lib/*/qt6/plugins/designer"
# (grep reads all of ldd's output: with pipefail, "grep -q" ending early
# would fail the pipe.)
libs=$(ldd "$plugin")
grep -q "libkelvocontrols-listbox.so.0 => $prefix/lib/" <<<"$libs" \
  || fail "the designer plugin does not find the installed libraries: $(grep kelvo <<<"$libs")"
# It finds its catalogue where that was installed, and speaks German.
if [ -x "$build/bin/designer_language_tests" ]; then
  KELVO_DESIGNER_PLUGIN=$plugin QT_QPA_PLATFORM=offscreen "$build/bin/designer_language_tests" \
    >"$work/language.log" 2>&1 \
    || { cat "$work/language.log" >&2; fail "the installed designer plugin does not find its catalogue"; }
fi

# Libraries built with sanitizers need programs built with the same ones,
# so the outside programs take the build's own compile and link flags.
cxxflags=$(sed -n 's/^CMAKE_CXX_FLAGS:STRING=//p' "$build/CMakeCache.txt")
ldflags=$(sed -n 's/^CMAKE_EXE_LINKER_FLAGS:STRING=//p' "$build/CMakeCache.txt")

export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work
cmake -S "$source/examples/controls-gallery" -B "$work/gallery" -G Ninja \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF >"$work/configure.log" 2>&1 \
  || { cat "$work/configure.log" >&2; fail "configuring the example against the installed package"; }
cmake --build "$work/gallery" >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; fail "building the example"; }
"$work/gallery/controls-gallery" --screenshot "$work/gallery.png" || fail "the example did not run"
check=$source/tests/install/png_pixels.py
# The badge on the button in the lower left; the entries' text in the list.
red=$(/usr/bin/python3 "$check" "$work/gallery.png" count-red 0 300 200 360)
dark=$(/usr/bin/python3 "$check" "$work/gallery.png" count-dark 0 60 400 160)
[ "$red" -gt 40 ] || fail "no red badge on the example's button ($red red pixels)"
[ "$dark" -gt 200 ] || fail "no entry text in the example's list ($dark dark pixels)"

cat >"$work/pc.cpp" <<'CPP'
#include "button/VorevAvuLuxSmoothButton.h"
#include <QApplication>
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TVorevAvuLuxSmoothButton button;
    button.SetCaption("Ok");
    return button.Caption() == "Ok" && !button.grab().isNull() ? 0 : 1;
}
CPP
flags=$(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --cflags --libs kelvocontrols) \
  || fail "pkg-config does not know kelvocontrols"
g++ -std=c++20 -fPIC $cxxflags "$work/pc.cpp" -o "$work/pc" $flags $ldflags -Wl,-rpath,"$prefix/lib" \
  || fail "building with the pkg-config flags"
"$work/pc" || fail "the pkg-config program failed"
echo "controls package: example and pkg-config program built and ran ($red badge pixels, $dark text pixels)"
