#!/bin/sh
# ./run.sh with no display says so at once, in one line, exit 1, before it builds
# anything: the build folder it was given is not even made.
# Usage: run_script_test.sh SOURCE_DIR
src="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0
for display in "" ":999999"; do
  env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$display" BUILD_DIR="$dir/build" HOME="$dir" \
    timeout 60 "$src/run.sh" >"$dir/out" 2>"$dir/err" </dev/null
  status=$?
  if [ "$status" -ne 1 ] || [ "$(wc -l <"$dir/err")" -ne 1 ] || ! grep -q "^run.sh: no display" "$dir/err" \
     || [ -s "$dir/out" ] || [ -e "$dir/build" ]; then
    echo "FAIL DISPLAY=\"$display\": exit $status, build folder $( [ -e "$dir/build" ] && echo made || echo not made)"
    cat "$dir/out" "$dir/err"
    failures=$((failures + 1))
  else
    echo "ok   DISPLAY=\"$display\": no display, nothing built"
  fi
done
[ "$failures" -eq 0 ]
