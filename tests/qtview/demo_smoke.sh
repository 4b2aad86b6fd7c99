#!/usr/bin/env bash
# The demo in a real X server: the menu opens on the previous procedure's node, a double
# click on the top node puts the warehouse into the title, Enter on "Movimiento de
# Inventarios" starts its procedure and hides the menu, and closing the procedure's
# window brings the menu back.
# Usage: demo_smoke.sh INVENTARIOS PROFILE. Exits 77 (skipped) without Xvfb or xdotool.
set -uo pipefail
app="$1"
profile="$2"
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "Xvfb or xdotool missing: skipped"; exit 77; }

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  [[ -n "${app_pid}" ]] && kill "${app_pid}" 2>/dev/null
  [[ -n "${xvfb_pid}" ]] && kill "${xvfb_pid}" 2>/dev/null
  wait 2>/dev/null
  rm -rf "${work}"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; sed -n 1,40p "${work}/app.log"; exit 1; }

display=""
for n in $(seq 91 140); do
  if [[ ! -e /tmp/.X11-unix/X${n} && ! -e /tmp/.X${n}-lock ]]; then display=":${n}"; break; fi
done
[[ -n "${display}" ]] || { echo "no free X display: skipped"; exit 77; }
Xvfb "${display}" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X${display#:} ]] && break; sleep 0.1; done
[[ -e /tmp/.X11-unix/X${display#:} ]] || { echo "Xvfb did not start: skipped"; exit 77; }

export DISPLAY="${display}" QT_QPA_PLATFORM=xcb XDG_CACHE_HOME="${work}/cache" XDG_CONFIG_HOME="${work}/config" XDG_RUNTIME_DIR="${work}"
cp "${profile}" "${work}/profile.json"
"${app}" --profile "${work}/profile.json" >"${work}/app.log" 2>&1 &
app_pid=$!

find_window() {  # find_window REGEX [SECONDS]
  local deadline=$((SECONDS + ${2:-20}))
  while (( SECONDS < deadline )); do
    local w
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
    [[ -n "${w}" ]] && { echo "${w}"; return 0; }
    sleep 0.2
  done
  return 1
}
gone() {  # gone REGEX: no visible window matches within a few seconds
  local deadline=$((SECONDS + 10))
  while (( SECONDS < deadline )); do
    [[ -z $(xdotool search --onlyvisible --name "$1" 2>/dev/null) ]] && return 0
    sleep 0.2
  done
  return 1
}

menu=$(find_window '^Inventarios$') || { cat "${work}/app.log"; fail "the menu did not open"; }
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "${menu}")"
# The tree list starts 73 of the window's 374 dialog units down; its first row is there.
row_x=$((X + WIDTH / 3))
row_y=$((Y + HEIGHT * 73 / 374 + 8))
xdotool mousemove "${row_x}" "${row_y}" click --repeat 2 --delay 100 1
find_window '^Sistema de Inventarios - Bodega 01$' 10 >/dev/null || fail "double-clicking the top node left the title as it was"

# Three rows down lies "Movimiento de Inventarios" (the tree opened expanded on it).
sleep 0.5
xdotool key --delay 150 Down Down Down Return
procedure=$(find_window '^KWOC1:BRWMVI$' 10) || fail "Enter on the node did not start its procedure"
gone '^Sistema de Inventarios - Bodega 01$' || fail "the menu did not hide after the start"

eval "$(xdotool getwindowgeometry --shell "${procedure}")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 22)) click 1
gone '^KWOC1:BRWMVI$' || fail "the procedure's window did not close"
find_window '^Sistema de Inventarios - Bodega 01$' 10 >/dev/null || fail "the menu did not come back"
grep -q "clave" "${work}/app.log" && fail "the password reached the log"
echo "demo smoke: passed"
exit 0
