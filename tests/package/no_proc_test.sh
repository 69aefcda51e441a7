#!/usr/bin/env bash
# Both programs, from the build tree and installed, where no /proc is mounted
# (a chroot, a minimal container): in a mount namespace of their own with an
# empty tmpfs over /proc. Each starts, finds its engine through its run path
# and speaks three identical lines with the eSpeak NG voice en into three
# identical files.
#
# Usage: no_proc_test.sh <build dir> <engine7 dir>
# Exits 77 (skipped) where no mount namespace can be had.
set -uo pipefail
build=$(realpath "$1")
engine7_dir=$2
engine6_dir=/opt/Oravento/OVTS/lib

if [ -z "${NO_PROC_WORK:-}" ]; then
  enter=
  for way in "unshare -m --propagation private" "unshare -r -m --propagation private"; do
    if $way sh -c 'mount -t tmpfs none /proc' 2>/dev/null; then enter=$way; break; fi
  done
  if [ -z "$enter" ]; then
    echo "SKIP: neither unshare -m nor unshare -r -m may mount over /proc here"
    exit 77
  fi
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  if ! DESTDIR="$work/root" cmake --install "$build" >"$work/install.log" 2>&1; then
    cat "$work/install.log" >&2
    echo "FAIL: cmake --install failed" >&2
    exit 1
  fi
  NO_PROC_WORK=$work $enter bash "$0" "$@"
  exit $?
fi

work=$NO_PROC_WORK root=$NO_PROC_WORK/root
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# The installed engines stand where the run paths name them, over whatever
# is there, for this namespace only; a directory that does not exist cannot
# be covered, and the library path stands in for it instead.
library_path=
for dir in "$engine7_dir" "$engine6_dir"; do
  if [ -d "$dir" ]; then
    mount --bind "$root$dir" "$dir" || fail "cannot stand $root$dir in for $dir"
  else
    library_path+="${library_path:+:}$root$dir"
  fi
done
mount -t tmpfs none /proc || { echo "FAIL: cannot mount over /proc" >&2; exit 1; }
[ ! -e /proc/self ] || fail "/proc/self is still there"

printf 'Good morning, this is a test.\n%.0s' 1 2 3 >"$work/same.txt"
prefix_dir=${engine7_dir%/lib}
for program in "$build/bin/SpeechBatchMaker6" "$build/bin/SpeechBatchMaker7" \
    "$root$prefix_dir/bin/SpeechBatchMaker6" "$root$prefix_dir/bin/SpeechBatchMaker7"; do
  dir=$(mktemp -d "$work/run.XXXXXX")
  env=(env -u LD_LIBRARY_PATH)
  [[ $program == "$root"* && -n $library_path ]] && env=(env LD_LIBRARY_PATH="$library_path")
  if ! (cd "$dir" && "${env[@]}" "$program" -q -o p -v en "$work/same.txt" >"$work/out" 2>&1); then
    fail "$program without /proc: $(cat "$work/out")"
    continue
  fi
  files=("$dir"/p*.wav)
  if [ ${#files[@]} -ne 3 ] || [ ! -s "${files[0]}" ]; then
    fail "$program without /proc wrote ${files[*]}"
  elif ! cmp -s "${files[0]}" "${files[1]}" || ! cmp -s "${files[0]}" "${files[2]}"; then
    fail "$program without /proc: three identical lines gave different files"
  fi
done

[ "$failures" -eq 0 ] || exit 1
echo "both programs, build tree and installed, without /proc: started, same bytes for the same line"
