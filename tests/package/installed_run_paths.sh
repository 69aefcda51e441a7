# Sourced by the install tests. check_installed_run_paths <root>: the run
# paths of a tree installed under <root> with the prefix /usr: the engine
# directory for generation 6, next to the program for generation 7, nothing
# in the engines, and no trace of the build tree. Each mismatch goes to the
# caller's fail.
runpath() { readelf -d "$1" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]/\1 \2/p'; }

check_installed_run_paths() {
  local root=$1 engine
  [ "$(runpath "$root/usr/bin/SpeechBatchMaker6")" = "RUNPATH /opt/Oravento/OVTS/lib" ] ||
    fail "SpeechBatchMaker6 run path: '$(runpath "$root/usr/bin/SpeechBatchMaker6")'"
  [ "$(runpath "$root/usr/bin/SpeechBatchMaker7")" = 'RUNPATH $ORIGIN/../lib' ] ||
    fail "SpeechBatchMaker7 run path: '$(runpath "$root/usr/bin/SpeechBatchMaker7")'"
  for engine in "$root/opt/Oravento/OVTS/lib/OrvTTS6.so" "$root/usr/lib/libOrvTTS7.so"; do
    [ -s "$engine" ] || fail "$engine not installed"
    [ -z "$(runpath "$engine")" ] || fail "$engine has a run path: $(runpath "$engine")"
  done
}
