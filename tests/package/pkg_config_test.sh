#!/usr/bin/env bash
# Installs a build tree into a throwaway root, as a user would, and builds a
# tiny C program against each installed engine with nothing but what
# `pkg-config --cflags --libs` gives, then runs it: it prints the engine's
# version text.
#
# Usage: pkg_config_test.sh <build dir> <engine7 dir> <C compiler> <version> [compiler flags...]
set -uo pipefail
build=$(realpath "$1")
engine7_dir=$2
compiler=$3
version=$4
shift 4
extra_flags=("$@")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

root=$work/root
if ! DESTDIR="$root" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1; then
  cat "$work/install.log" >&2
  echo "FAIL: cmake --install failed" >&2
  exit 1
fi

# Only the installed tree is seen: its pkg-config directory alone, its paths
# taken inside the root.
export PKG_CONFIG_LIBDIR=$root/usr/lib/pkgconfig PKG_CONFIG_SYSROOT_DIR=$root
unset PKG_CONFIG_PATH

# expect_program <generation> <module> <engine dir> <engine file> <run path>:
# a C program built against <module> loads <engine file> from <engine dir> of
# the root and prints the engine's version; its run path is <run path>.
expect_program() {
  local generation=$1 module=$2 engine_dir=$3 engine=$4 expected_run_path=$5
  local source=$work/version$generation.c program=$work/version$generation
  cat >"$source" <<PROGRAM
#include <stdio.h>
#include <OrvTTS$generation.h>

int main(void) {
  char version[TTS${generation}_VERSION_BUFFER_SIZE];
  TTS${generation}Status status = ttsGetVersionInfo(version);
  if (status != 0) return (int)status;
  puts(version);
  return 0;
}
PROGRAM
  local modversion flags
  modversion=$(pkg-config --modversion "$module") || { fail "pkg-config finds no $module"; return; }
  [ "$modversion" = "$version" ] || fail "$module is version '$modversion', not $version"
  flags=$(pkg-config --cflags --libs "$module")
  # shellcheck disable=SC2086  # the flags are words
  if ! "$compiler" "${extra_flags[@]}" -std=c99 -Wall -Werror -o "$program" "$source" $flags \
      >"$work/cc$generation.log" 2>&1; then
    cat "$work/cc$generation.log" >&2
    fail "the C program does not build against $module with: $flags"
    return
  fi
  local run_path
  run_path=$(readelf -d "$program" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]/\2/p')
  [ "$run_path" = "$expected_run_path" ] || fail "the $module program's run path is '$run_path', not '$expected_run_path'"
  # The engine's installed place stands behind the library path into the root.
  local loaded output
  loaded=$(LD_LIBRARY_PATH=$root$engine_dir LD_TRACE_LOADED_OBJECTS=1 "$program" |
    sed -n "s/^[[:space:]]*$engine => \([^ ]*\).*/\1/p")
  [ "$(realpath -m "$loaded")" = "$(realpath "$root$engine_dir/$engine")" ] ||
    fail "the $module program loads its engine from '$loaded', not $root$engine_dir/$engine"
  if ! output=$(LD_LIBRARY_PATH=$root$engine_dir "$program" 2>&1); then
    fail "the $module program failed: $output"
  elif [[ "$output" != "OrvTTS$generation $version speech engine ("* ]]; then
    fail "the $module program printed '$output'"
  fi
}

expect_program 6 orvtts6 /opt/Oravento/OVTS/lib OrvTTS6.so /opt/Oravento/OVTS/lib
expect_program 7 orvtts7 "$engine7_dir" libOrvTTS7.so "$engine7_dir"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "pkg-config: C programs built and run against both installed engines"
