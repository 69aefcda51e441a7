# Sourced by the install tests. check_installed_run_paths <root> <engine7 dir>:
# the run paths of a tree installed under <root> with the prefix /usr: each
# program's is its engine's absolute directory (/opt/Oravento/OVTS/lib for
# generation 6, <engine7 dir>, the configured prefix's lib, for generation 7),
# nothing in the engines, and no trace of the build tree. Each mismatch goes
# to the caller's fail.
runpath() { readelf -d "$1" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]/\1 \2/p'; }

check_installed_run_paths() {
  local root=$1 engine7_dir=$2 engine
  [ "$(runpath "$root/usr/bin/SpeechBatchMaker6")" = "RUNPATH /opt/Oravento/OVTS/lib" ] ||
    fail "SpeechBatchMaker6 run path: '$(runpath "$root/usr/bin/SpeechBatchMaker6")'"
  for program in SpeechBatchMaker7 speechbatch; do
    [ "$(runpath "$root/usr/bin/$program")" = "RUNPATH $engine7_dir" ] ||
      fail "$program run path: '$(runpath "$root/usr/bin/$program")'"
  done
  for engine in "$root/opt/Oravento/OVTS/lib/OrvTTS6.so" "$root$engine7_dir/libOrvTTS7.so"; do
    [ -s "$engine" ] || fail "$engine not installed"
    [ -z "$(runpath "$engine")" ] || fail "$engine has a run path: $(runpath "$engine")"
  done
}
