#!/usr/bin/env bash
# Where the demo keeps the user's data: a security-definition save (Alt+F12, then
# "Guardar") leaves the profile it read untouched and writes the user's configuration
# folder, the file (it holds the password) readable by the user alone; the next start
# applies what was saved.
# Usage: user_data_test.sh INVENTARIOS PROFILE. Exits 77 (skipped) without Xvfb or xdotool.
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
  chmod -R u+w "${work}" 2>/dev/null
  rm -rf "${work}"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; sed -n 1,40p "${work}/app.log"; exit 1; }

# Xvfb picks a free display itself and tells its number.
Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp >"${work}/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s "${work}/display" ]] && break; sleep 0.1; done
[[ -s "${work}/display" ]] || { echo "Xvfb did not start: skipped"; exit 77; }
export DISPLAY=":$(head -1 "${work}/display")" QT_QPA_PLATFORM=xcb HOME="${work}/home"
export XDG_CONFIG_HOME="${work}/config" XDG_CACHE_HOME="${work}/cache" XDG_RUNTIME_DIR="${work}"
mkdir -p "${work}/home" "${work}/input"
cp "${profile}" "${work}/input/profile.json"
chmod a-w "${work}/input/profile.json" "${work}/input"   # the input is read, never written
before=$(sha256sum <"${work}/input/profile.json")
listing=$(ls -a "${work}/input")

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

"${app}" --profile "${work}/input/profile.json" >"${work}/app.log" 2>&1 &
app_pid=$!
menu=$(find_window '^Inventarios$' 20) || fail "the menu did not open"
sleep 0.5
xdotool windowactivate --sync "${menu}" 2>/dev/null || xdotool windowfocus --sync "${menu}"
xdotool key --window "${menu}" alt+F12
ask=$(find_window '^KWOMD VERSION' 10) || fail "Alt+F12 did not ask to define the security"
xdotool windowactivate --sync "${ask}" 2>/dev/null || true
xdotool key --window "${ask}" alt+s   # "&Sí"
rights=$(find_window '^Seguridad por control$' 10) || fail "Alt+F12 did not open the security definition"
xdotool windowactivate --sync "${rights}" 2>/dev/null || true
xdotool key --window "${rights}" Return
find_window '^Seguridad$' 10 >/dev/null || fail "no word that the security definition was saved"

saved="${XDG_CONFIG_HOME}/inventarios/profile.json"
[[ -f "${saved}" ]] || { ls -laR "${work}/config" "${work}/input"; fail "nothing saved in the configuration folder"; }
mode=$(stat -c %a "${saved}")
[[ "${mode}" == 600 ]] || fail "the saved file has mode ${mode}, not 600"
dirmode=$(stat -c %a "${XDG_CONFIG_HOME}/inventarios")
[[ "${dirmode}" == 700 ]] || fail "the configuration folder has mode ${dirmode}, not 700"
[[ "$(sha256sum <"${work}/input/profile.json")" == "${before}" ]] || fail "the input profile changed"
[[ "$(ls -a "${work}/input")" == "${listing}" ]] || fail "something was written beside the input profile"
echo "user data: saved to the configuration folder, mode ${mode}; the input profile untouched"
exit 0
