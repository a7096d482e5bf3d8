#!/usr/bin/env bash
# Installs the build into a fresh prefix (through DESTDIR, as packaging
# does) and runs the installed host from another folder with a private home:
# it must find its libraries and add-ins from its own location, not from the
# build tree.
# Usage: installed_host_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(realpath "$1")
source=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=/opt/kelvo-test
DESTDIR="$work/stage" cmake --install "$build" --prefix "$prefix" >"$work/install.log" \
  || { cat "$work/install.log" >&2; fail "cmake --install"; }
root=$work/stage$prefix
for f in bin/idehost bin/cargobay-settings lib/kelvo/libclasslib.so lib/kelvo/libtoolsapi.so \
  lib/kelvo/plugins/libcargobay.so share/applications/org.kelvo.ide.desktop \
  share/metainfo/org.kelvo.ide.metainfo.xml share/icons/hicolor/scalable/apps/org.kelvo.ide.svg \
  share/icons/hicolor/16x16/apps/org.kelvo.ide.png share/icons/hicolor/256x256/apps/org.kelvo.ide.png; do
  [ -e "$root/$f" ] || fail "$f was not installed"
done
# Fixture plugins of the test suites are never installed.
[ "$(ls "$root/lib/kelvo/plugins")" = "$(cd "$build/bin/plugins" && ls)" ] \
  || fail "plugin folder: $(ls "$root/lib/kelvo/plugins")"

# The installed programs resolve our libraries inside the prefix only.
for b in bin/idehost bin/cargobay-settings lib/kelvo/plugins/libcargobay.so; do
  for lib in $(ldd "$root/$b" | awk '/lib(classlib|toolsapi)\.so/ { print $3 }'); do
    case $(realpath "$lib") in
      "$root"/lib/kelvo/*) ;;
      *) fail "$b finds $lib outside the prefix" ;;
    esac
  done
  # The whole output first: with pipefail a grep -q that stops early fails the pipe.
  libs=$(ldd "$root/$b")
  grep -q 'not found' <<<"$libs" && fail "$b: $(grep 'not found' <<<"$libs")"
done

# A private home: nothing of the user's settings is read or written.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share \
  XDG_CACHE_HOME=$work/home/.cache XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset KELVO_PLUGIN_PATH
# The desktop's "open" of the finished archive's folder is recorded, not run.
mkdir -p "$work/fakebin"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >> "%s/opened.txt"\n' "$work" >"$work/fakebin/xdg-open"
chmod +x "$work/fakebin/xdg-open"
export PATH=$work/fakebin:$PATH

"$root/bin/idehost" --version | grep -qx "idehost (Kelvo IDE) [0-9.]*" || fail "--version"
"$root/bin/idehost" --help >"$work/help.txt" && grep -q -- "--exec <CAPTION>" "$work/help.txt" && grep -q KELVO_PLUGIN_PATH "$work/help.txt" || fail "--help"

project=$work/projects/Demo
mkdir -p "$project/output"
cp "$source/scripts/fixtures/demo-project/"* "$project/" 2>/dev/null || true
echo "unit Extra;" >"$project/Extra.pas"
echo "not packed" >"$project/notes.txt"
mkdir -p "$work/elsewhere" && cd "$work/elsewhere"
"$root/bin/cargobay-settings" --zip-filter '*.pas;*.dfm;*.dpr;*.dproj' || fail "cargobay-settings"
status=0
"$root/bin/idehost" --project "$project/App.dproj" --exec "Zip Project" 2>"$work/host.err" || status=$?
[ $status -eq 0 ] || { cat "$work/host.err" >&2; fail "idehost --exec exited with $status"; }
# Every installed add-in loaded.
grep "The package" "$work/host.err" && fail "an installed add-in did not load"

[ -f "$project/App.zip" ] || fail "no archive"
entries=$(unzip -Z1 "$project/App.zip" | sort | tr '\n' ' ')
[ "$entries" = "App.dpr App.dproj Extra.pas Main.dfm Main.pas " ] || fail "archive holds: $entries"
unzip -p "$project/App.zip" Extra.pas | grep -qx "unit Extra;" || fail "archive content"
grep -qx "$project/" "$work/opened.txt" || fail "the archive's folder was not shown: $(cat "$work/opened.txt" 2>/dev/null)"
# A development plugin folder named in KELVO_PLUGIN_PATH loads beside the
# installed add-ins.
mkdir -p "$work/devplugins"
cp "$build/tests/host/plugins/libkelvo_testplugin.so" "$work/devplugins/"
KELVO_PLUGIN_PATH=$work/devplugins "$root/bin/idehost" --project "$project/App.dproj" --exec "Second Entry" \
  2>"$work/host.err" || { cat "$work/host.err" >&2; fail "KELVO_PLUGIN_PATH was not honoured"; }
# Nothing was left in the working folder.
[ -z "$(ls -A "$work/elsewhere")" ] || fail "files left in the working folder: $(ls -A "$work/elsewhere")"
echo "installed host: zipped $entries"
