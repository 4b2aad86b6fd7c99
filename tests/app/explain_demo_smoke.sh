#!/usr/bin/env bash
# The demo in a real X server: "Sistema" -> "Explicar el menú…" (Alt+S, E) in the host's
# window opens the explanation window beside the open menu.
# Usage: explain_demo_smoke.sh INVENTARIOS PROFILE X_SESSION. Exits 77 (skipped) where no
# X server starts.
set -uo pipefail
app="$1"
profile="$2"
source "$3"
x_session_start || exit $?
cleanup() { x_session_stop; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; sed -n 1,40p "${x_work}/app.log"; exit 1; }

cp "${profile}" "${x_work}/profile.json"
x_spawn "${x_work}/app.log" "${app}" --profile "${x_work}/profile.json"

x_find_window '^Inventarios$' >/dev/null || fail "the menu did not open"
host=$(x_find_window '^Sistema de Inventarios$') || fail "the host's window did not show"
xdotool windowactivate --sync "${host}" 2>/dev/null
sleep 0.5
xdotool key --delay 300 alt+s e
x_find_window '^Explicar el men' 10 >/dev/null || fail "Explicar el menú did not open its window"
echo "explain demo smoke: passed"
exit 0
