#!/bin/sh
# The programs' one command-line style as a user meets it, with no display of any kind:
# --help, -h, --version and -V answer on standard output and exit 0, the version line is
# "PROGRAM VERSION" with the build's one version number; a usage error is one line
# "PROGRAM: message" on standard error and exit 2; the demo with no display says so in
# one line and exits 1, before Qt could abort, and the stand-in answers --version without
# one. Usage: options_test.sh VERSION KWOMD-SCENARIO KWOMD-EXPLAIN [INVENTARIOS TAVIROX PROFILE]
version="$1"
runner="$2"
explain="$3"
demo="${4:-}"
tavirox="${5:-}"
profile="${6:-}"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

# No display of any kind: no program may reach Qt's platform plugin for these.
nodisplay() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$dir/home" \
                  XDG_CONFIG_HOME="$dir/config" XDG_CACHE_HOME="$dir/cache" XDG_RUNTIME_DIR="$dir" "$@"; }

# expect NAME STATUS STDOUT-PATTERN STDERR-PATTERN COMMAND...
# STDERR-PATTERN empty: standard error must be empty; else it must be one line matching it.
expect() {
  name="$1" status="$2" pattern="$3" errpattern="$4"
  shift 4
  nodisplay "$@" >"$dir/out" 2>"$dir/err" </dev/null
  got=$?
  if [ "$got" -ne "$status" ]; then fail "$name: exit $got, expected $status"; cat "$dir/err"; return; fi
  if [ -n "$pattern" ] && ! grep -q -- "$pattern" "$dir/out"; then fail "$name: no \"$pattern\" in:"; cat "$dir/out"; return; fi
  if [ -z "$errpattern" ]; then
    [ -s "$dir/err" ] && { fail "$name: standard error is not empty:"; cat "$dir/err"; return; }
  elif [ "$(wc -l <"$dir/err")" -ne 1 ] || ! grep -q -- "$errpattern" "$dir/err"; then
    fail "$name: standard error is not one line \"$errpattern\":"; cat "$dir/err"; return
  fi
  echo "ok   $name"
}

# Every program the same way: PROGRAM-NAME PATH
style() {
  prog="$1" path="$2"
  for option in --help -h; do
    expect "$prog $option" 0 "^Usage: $prog " "" "$path" "$option"
  done
  for option in --version -V; do
    expect "$prog $option" 0 "^$prog ${version}\$" "" "$path" "$option"
  done
  [ "$(nodisplay "$path" --version | wc -l)" -eq 1 ] || fail "$prog --version: more than one line"
}

style kwomd-scenario "$runner"
style kwomd-explain "$explain"
for program in "kwomd-scenario $runner" "kwomd-explain $explain"; do
  prog=${program%% *} path=${program#* }
  expect "$prog unknown option" 2 "" "^$prog: unknown option --frobnicate (see --help)\$" "$path" --frobnicate
  expect "$prog two files" 2 "" "^$prog: unexpected argument b.json" "$path" a.json b.json
  expect "$prog no file" 2 "" "^$prog: expected " "$path"
done
expect "kwomd-scenario flag with a value" 2 "" "^kwomd-scenario: --show-secrets takes no value" \
  "$runner" --show-secrets=1 a.json
expect "kwomd-explain option without its value" 2 "" "^kwomd-explain: --profile needs a value (FILE)" \
  "$explain" --profile
expect "kwomd-explain scenario and --profile" 2 "" "^kwomd-explain: a scenario file or --profile, not both" \
  "$explain" a.json --profile b.json
expect "kwomd-explain --node with --compare" 2 "" "^kwomd-explain: --node and --compare exclude each other" \
  "$explain" --profile a.json --node X --compare b.json
expect "kwomd-scenario unreadable file" 2 "" "^kwomd-scenario: $dir/none.json: " "$runner" "$dir/none.json"

if [ -n "$demo" ]; then
  style inventarios "$demo"
  style Tavirox "$tavirox"
  expect "inventarios --help names its options" 0 "--screenshot=FILE" "" "$demo" --help
  expect "inventarios unknown option" 2 "" "^inventarios: unknown option --frobnicate (see --help)\$" "$demo" --frobnicate
  expect "inventarios stray argument" 2 "" "^inventarios: unexpected argument extra (see --help)\$" \
    "$demo" --profile "$profile" extra
  expect "inventarios without a display" 1 "" "^inventarios: no display" "$demo" --profile "$profile"
  expect "inventarios with a display that is not there" 1 "" "^inventarios: no display" \
    env DISPLAY=:999999 "$demo" --profile "$profile"
  expect "Tavirox without its argument" 2 "" "^Tavirox: expected one argument" "$tavirox"
  expect "Tavirox with two arguments" 2 "" "^Tavirox: expected one argument" "$tavirox" a b
  # A context line is never taken for an option, even one that begins like one.
  expect "Tavirox context without a display" 1 "" "^Tavirox: no display" "$tavirox" "--help  clave   1ADMI01"
fi

[ "$failures" -eq 0 ] || { echo "$failures option checks failed"; exit 1; }
