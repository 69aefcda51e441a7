#!/usr/bin/env bash
# Builds the Debian package from a build tree, unpacks it into a throwaway
# root and checks what it holds: its control fields, where every file lands,
# the run paths, and that both installed programs speak the example prompts
# into real sound files.
#
# Usage: deb_package_test.sh <build dir> <prompts file> <engine7 dir>
set -uo pipefail
build=$(realpath "$1")
prompts=$(realpath "$2")
engine7_dir=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# The package goes into the test's own directory, never into the build tree.
if ! cpack -G DEB -B "$work/pkg" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  echo "FAIL: cpack could not build the package" >&2
  exit 1
fi
debs=("$work"/pkg/speechbatchmaker_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "FAIL: expected one speechbatchmaker_*.deb, found: ${debs[*]}" >&2
  exit 1
fi
deb=${debs[0]}

# Control fields; the library packages in Depends can only come from shlibdeps.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = speechbatchmaker ] || fail "Package is '$(field Package)'"
[ "$(field Section)" = sound ] || fail "Section is '$(field Section)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
depends=$(field Depends)
for library in libc6 libstdc++6 libsndfile1 libsoxr0 libespeak-ng1 libflite1 libhtsengine1 libasound2; do
  [[ ", $depends," == *", $library "* ]] || fail "Depends lacks $library: $depends"
done
# The HTS voice file, which no library names.
[[ ", $depends," == *", festvox-us-slt-hts,"* ]] || fail "Depends lacks festvox-us-slt-hts: $depends"
recommends=$(field Recommends)
for package in parallel rsync openssh-client jq; do
  [[ ", $recommends," == *", $package,"* ]] || fail "Recommends lacks $package: $recommends"
done

root=$work/root
dpkg-deb -x "$deb" "$root" || { echo "FAIL: dpkg-deb -x failed" >&2; exit 1; }

for file in usr/bin/SpeechBatchMaker6 usr/bin/SpeechBatchMaker7 usr/bin/speechbatch usr/bin/speechbatch-shard \
    opt/Oravento/OVTS/lib/OrvTTS6.so "${engine7_dir#/}/libOrvTTS7.so" \
    usr/include/OrvTTS6.h usr/include/OrvTTS7.h \
    usr/lib/pkgconfig/orvtts6.pc usr/lib/pkgconfig/orvtts7.pc \
    usr/share/man/man1/SpeechBatchMaker6.1.gz usr/share/man/man1/SpeechBatchMaker7.1.gz \
    usr/share/man/man1/speechbatch.1.gz usr/share/man/man1/speechbatch-shard.1.gz \
    usr/share/doc/speechbatchmaker/copyright; do
  [ -s "$root/$file" ] || fail "package lacks /$file"
done
for notice in "GPL-3.0-or-later" "HTS working group" "Carnegie Mellon University"; do
  grep -q "$notice" "$root/usr/share/doc/speechbatchmaker/copyright" || fail "copyright lacks \"$notice\""
done
for page in "$root"/usr/share/man/man1/*.gz; do
  gzip -t "$page" 2>/dev/null || fail "$page is not gzip data"
done
for program in "$root"/usr/bin/*; do
  [ -x "$program" ] || fail "$program is not executable"
done

. "$(dirname "$0")/installed_run_paths.sh"
check_installed_run_paths "$root" "$engine7_dir"

# expect_sound_files <dir> <first number> <count>: <dir>/prompt<NNN>.wav for
# <count> numbers from <first number>, each a RIFF WAVE file with samples.
expect_sound_files() {
  local dir=$1 first=$2 count=$3 n name
  for ((n = first; n < first + count; n++)); do
    name=$(printf '%s/prompt%03d.wav' "$dir" "$n")
    if [ ! -f "$name" ]; then
      fail "$name was not written"
    elif [ "$(head -c 4 "$name")" != RIFF ] || [ "$(tail -c +9 "$name" | head -c 4)" != WAVE ] ||
        [ "$(stat -c %s "$name")" -le 44 ]; then
      fail "$name is not a RIFF WAVE file with samples ($(stat -c %s "$name") bytes)"
    fi
  done
  local written
  written=$(find "$dir" -type f | wc -l)
  [ "$written" -eq "$count" ] || fail "$dir holds $written files, expected $count"
}
messages=$(grep -c . "$prompts")

# with_library_path <dir> <command...>: runs the command with LD_LIBRARY_PATH
# set to <dir>, or unset when <dir> is empty.
with_library_path() {
  local dir=$1
  shift
  if [ -n "$dir" ]; then LD_LIBRARY_PATH=$dir "$@"; else env -u LD_LIBRARY_PATH "$@"; fi
}
# expect_engine_from <library dir> <program> <engine> <expected path>: the
# dynamic loader resolves <engine> of <program> to <expected path>.
expect_engine_from() {
  local found
  found=$(with_library_path "$1" env LD_TRACE_LOADED_OBJECTS=1 "$2" |
    sed -n "s/^[[:space:]]*$3 => \([^ ]*\).*/\1/p")
  [ "$(realpath -m "$found")" = "$(realpath "$4")" ] ||
    fail "$(basename "$2") loads its engine from '$found', not $4"
}

# expect_installed_program <generation> <library dir> <engine path> <first number>:
# the installed SpeechBatchMaker<generation>, run from a working directory of
# its own with <library dir> as library path, loads its engine from
# <engine path> and speaks the prompts into files numbered from <first number>.
expect_installed_program() {
  local generation=$1 library_dir=$2 engine_path=$3 first=$4
  local program=$root/usr/bin/SpeechBatchMaker$generation dir=$work/gen$generation
  local log=$work/gen$generation.log
  mkdir -p "$dir"
  pushd "$dir" >/dev/null
  expect_engine_from "$library_dir" "$program" "$(basename "$engine_path")" "$engine_path"
  popd >/dev/null
  if ! (cd "$dir" && with_library_path "$library_dir" "$program" -q -o prompt "$prompts" >"$log" 2>&1); then
    cat "$log" >&2
    fail "installed SpeechBatchMaker$generation failed"
  else
    expect_sound_files "$dir" "$first" "$messages"
  fi
}

# Nothing is loaded from the working directory: each installed program starts
# beside a broken libc.so.6 and broken engines there.
planted=$work/planted
mkdir -p "$planted"
for name in libc.so.6 OrvTTS6.so libOrvTTS7.so; do echo "not a library" >"$planted/$name"; done
for generation in 6 7; do
  library_dir=$root/opt/Oravento/OVTS/lib
  [ "$generation" = 7 ] && library_dir=$root$engine7_dir
  if ! (cd "$planted" && with_library_path "$library_dir" "$root/usr/bin/SpeechBatchMaker$generation" -h \
      >"$work/planted.log" 2>&1); then
    cat "$work/planted.log" >&2
    fail "installed SpeechBatchMaker$generation does not start beside libraries planted in its working directory"
  fi
done

# Each program's run path is its engine's absolute directory; the library path
# to the unpacked copy stands in for the engine installed there.
engine6_dir=$root/opt/Oravento/OVTS/lib
expect_installed_program 6 "$engine6_dir" "$engine6_dir/OrvTTS6.so" 0
expect_installed_program 7 "$root$engine7_dir" "$root$engine7_dir/libOrvTTS7.so" 1

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "package $(basename "$deb") checked"
