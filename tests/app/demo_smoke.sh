#!/usr/bin/env bash
# The demo in a real X server with a window manager: the menu opens on the previous
# procedure's node; a double-click on the top node closes that branch and puts the
# warehouse into the title; Right opens it again and Enter on "Movimiento de
# Inventarios" starts its procedure and hides the menu; closing the procedure's window
# brings the menu back.
# Usage: demo_smoke.sh INVENTARIOS PROFILE X_SESSION. Exits 77 (skipped) where no X server
# starts.
set -uo pipefail
app="$1"
profile="$2"
source "$3"
x_session_start || exit $?
app_pid=""
cleanup() {
  [[ -n "${app_pid}" ]] && kill "${app_pid}" 2>/dev/null && wait "${app_pid}" 2>/dev/null
  x_session_stop
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; sed -n 1,40p "${x_work}/app.log"; exit 1; }

cp "${profile}" "${x_work}/profile.json"
"${app}" --profile "${x_work}/profile.json" >"${x_work}/app.log" 2>&1 &
app_pid=$!

menu=$(x_find_window '^Inventarios$') || fail "the menu did not open"
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "${menu}")"
# The tree list starts 73 of the window's 374 dialog units down; its first row is there.
xdotool mousemove --window "${menu}" $((WIDTH / 3)) $((HEIGHT * 73 / 374 + 8)) click --repeat 2 --delay 100 1
x_find_window '^Sistema de Inventarios - Bodega 01$' 10 >/dev/null || fail "double-clicking the top node left the title as it was"

# Right opens the top node again; three rows down lies "Movimiento de Inventarios".
sleep 0.5
xdotool key --delay 150 Right Down Down Down Return
procedure=$(x_find_window ' - KWOC1:BRWMVI$' 10) || fail "Enter on the node did not start its procedure"
x_gone '^Sistema de Inventarios - Bodega 01$' || fail "the menu did not hide after the start"

eval "$(xdotool getwindowgeometry --shell "${procedure}")"
xdotool mousemove --window "${procedure}" $((WIDTH / 2)) $((HEIGHT - 22)) click 1
x_gone ' - KWOC1:BRWMVI$' || fail "the procedure's window did not close"
x_find_window '^Sistema de Inventarios - Bodega 01$' 10 >/dev/null || fail "the menu did not come back"
grep -q "clave" "${x_work}/app.log" && fail "the password reached the log"
echo "demo smoke: passed"
exit 0
