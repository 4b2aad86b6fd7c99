#!/bin/sh
# Scenario files that go wrong before the parser sees them, or in ways its own table does
# not reach: each must end the runner with exit 2, one line on standard error that tells
# what is wrong, and no trace at all.
# Usage: bad_scenario_test.sh KWOMD-SCENARIO
runner="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0

# check NAME FILE EXPECTED-TEXT [STANDARD-INPUT]
check() {
  "$runner" "$2" <"${4:-/dev/null}" >"$dir/out" 2>"$dir/err"
  status=$?
  lines=$(wc -l <"$dir/err")
  if [ "$status" -ne 2 ]; then
    echo "FAIL $1: exit $status, expected 2"; failures=$((failures + 1))
  elif [ "$lines" -ne 1 ]; then
    echo "FAIL $1: $lines lines on standard error:"; cat "$dir/err"; failures=$((failures + 1))
  elif ! grep -q -- "$3" "$dir/err"; then
    echo "FAIL $1: standard error does not tell \"$3\":"; cat "$dir/err"; failures=$((failures + 1))
  elif [ -s "$dir/out" ]; then
    echo "FAIL $1: a trace was written:"; cat "$dir/out"; failures=$((failures + 1))
  else
    echo "ok   $1: $(cat "$dir/err")"
  fi
}

check "missing file" "$dir/none.json" "$dir/none.json: cannot be read: No such file"
mkdir "$dir/folder.json"
check "a directory" "$dir/folder.json" "$dir/folder.json: cannot be read: Is a directory"
check "a device that never ends" /dev/zero "/dev/zero: is larger than 4 MiB"
head -c 4194305 /dev/zero | tr '\000' ' ' >"$dir/large.json"
check "a file one byte too large" "$dir/large.json" "large.json: is larger than 4 MiB"
check "standard input too large" - "<stdin>: is larger than 4 MiB" "$dir/large.json"
check "standard input that never ends" - "<stdin>: is larger than 4 MiB" /dev/zero
printf '{"steps": [{"open": {}}, {"select": 1e999}]}' >"$dir/huge.json"
check "number too large" "$dir/huge.json" "a number too large"
printf '{"steps": [{"type": "a\000b"}]}' >"$dir/nul.json"
check "zero byte in a text" "$dir/nul.json" "not valid JSON"
awk 'BEGIN { for (i = 0; i < 100000; i++) printf "["; for (i = 0; i < 100000; i++) printf "]" }' >"$dir/deep.json"
check "nested 100000 deep" "$dir/deep.json" "nested deeper than 64 levels"
printf '{"globals": {"GLO:BODEGA": "01"}, "steps": [{"open": {}}, {"select": 10}, {"accept": 2}, {"close": []}]}' >"$dir/late.json"
check "fault in the last step" "$dir/late.json" 'steps\[3\] "close"'

if [ "$failures" -ne 0 ]; then
  echo "$failures bad scenario files handled wrongly"
  exit 1
fi
