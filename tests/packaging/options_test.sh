#!/bin/sh
# The programs' options as a user meets them: --help and --version answer and exit 0,
# both --version lines carry the build's one version number, a wrong option is one line
# and exit 2, and the demo with no display says so in one line and exits 1, before Qt
# could abort. Usage: options_test.sh VERSION KWOMD-SCENARIO [INVENTARIOS PROFILE]
version="$1"
runner="$2"
demo="${3:-}"
profile="${4:-}"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

# expect NAME STATUS STDOUT-PATTERN STDERR-LINES COMMAND...
expect() {
  name="$1" status="$2" pattern="$3" lines="$4"
  shift 4
  "$@" >"$dir/out" 2>"$dir/err" </dev/null
  got=$?
  if [ "$got" -ne "$status" ]; then fail "$name: exit $got, expected $status"; cat "$dir/err"; return; fi
  if [ -n "$pattern" ] && ! grep -q -- "$pattern" "$dir/out"; then fail "$name: no \"$pattern\" in:"; cat "$dir/out"; return; fi
  if [ "$(wc -l <"$dir/err")" -ne "$lines" ]; then fail "$name: standard error is not $lines line(s):"; cat "$dir/err"; return; fi
  echo "ok   $name"
}

expect "runner --version" 0 "^kwomd-scenario ${version}\$" 0 "$runner" --version
expect "runner -V" 0 "^kwomd-scenario ${version}\$" 0 "$runner" -V
expect "runner --help" 0 "^usage: kwomd-scenario" 0 "$runner" --help
expect "runner unknown option" 2 "" 1 "$runner" --frobnicate
expect "runner two files" 2 "" 1 "$runner" a.json b.json

if [ -n "$demo" ]; then
  # No display of any kind: the program must not reach Qt's platform plugin.
  nodisplay() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$dir/home" \
                    XDG_CONFIG_HOME="$dir/config" XDG_CACHE_HOME="$dir/cache" XDG_RUNTIME_DIR="$dir" "$@"; }
  expect "demo --version" 0 "^inventarios ${version}\$" 0 nodisplay "$demo" --version
  expect "demo --help" 0 "--profile <FILE>" 0 nodisplay "$demo" --help
  expect "demo --help names --screenshot" 0 "--screenshot <FILE>" 0 nodisplay "$demo" --help
  expect "demo unknown option" 2 "" 1 nodisplay "$demo" --frobnicate
  expect "demo stray argument" 2 "" 1 nodisplay "$demo" --profile "$profile" extra
  expect "demo without a display" 1 "" 1 nodisplay "$demo" --profile "$profile"
  grep -q "no display" "$dir/err" || fail "demo without a display: the line does not say so: $(cat "$dir/err")"
  expect "demo with a display that is not there" 1 "" 1 nodisplay env DISPLAY=:999999 "$demo" --profile "$profile"
fi

[ "$failures" -eq 0 ] || { echo "$failures option checks failed"; exit 1; }
