#!/usr/bin/env bash
# Installs a build tree with a plain `cmake --install`, as a user would after
# `cmake --build`, into a throwaway root, and checks that every file lands
# with its run path: each program's is its engine's absolute directory,
# nothing in the engines. The prefix given differs from the one configured,
# whose lib directory keeps the generation-7 engine, where its program looks.
#
# Usage: install_test.sh <build dir> <engine7 dir>
set -uo pipefail
build=$(realpath "$1")
engine7_dir=$2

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

. "$(dirname "$0")/installed_run_paths.sh"
check_installed_run_paths "$root" "$engine7_dir"

[ "$failures" -eq 0 ] || exit 1
echo "cmake --install: every file with its run path"
