#!/usr/bin/env bash
# Installs a build tree with a plain `cmake --install`, as a user would after
# `cmake --build`, into a throwaway root, and checks that every file lands
# with its run path: the engine directory for generation 6, next to the
# program for generation 7, nothing in the engines.
#
# Usage: install_test.sh <build dir>
set -uo pipefail
build=$(realpath "$1")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Files relinked for installing are made by the preinstall target only, which
# cmake --build does not build: a fresh build tree would lack them.
relinked=$(grep -l CMakeRelink.dir -r --include=cmake_install.cmake "$build")
[ -z "$relinked" ] || fail "installing needs relinked files, which cmake --build does not make: $relinked"

root=$work/root
if ! DESTDIR="$root" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1; then
  cat "$work/install.log" >&2
  echo "FAIL: cmake --install failed" >&2
  exit 1
fi

runpath() { readelf -d "$1" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]/\1 \2/p'; }
[ "$(runpath "$root/usr/bin/SpeechBatchMaker6")" = "RUNPATH /opt/Oravento/OVTS/lib" ] ||
  fail "SpeechBatchMaker6 run path: '$(runpath "$root/usr/bin/SpeechBatchMaker6")'"
[ "$(runpath "$root/usr/bin/SpeechBatchMaker7")" = 'RUNPATH $ORIGIN/../lib' ] ||
  fail "SpeechBatchMaker7 run path: '$(runpath "$root/usr/bin/SpeechBatchMaker7")'"
for engine in "$root/opt/Oravento/OVTS/lib/OrvTTS6.so" "$root/usr/lib/libOrvTTS7.so"; do
  [ -s "$engine" ] || fail "$engine not installed"
  [ -z "$(runpath "$engine")" ] || fail "$engine has a run path: $(runpath "$engine")"
done

[ "$failures" -eq 0 ] || exit 1
echo "cmake --install: every file with its run path"
