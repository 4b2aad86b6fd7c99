#!/usr/bin/env bash
# Where the demo keeps the user's data: a security-definition save (Alt+F12, "Sí", then
# "Guardar", each by its access key) leaves the profile it read untouched and writes the user's configuration
# folder, the file (it holds the password) readable by the user alone. Run as root, the
# demo runs as the user nobody, so the save is a normal user's.
# Usage: user_data_test.sh INVENTARIOS [PROFILE]
#   Without PROFILE the demo reads the profile installed beside it (share/kwomd), which
#   must stay as it was. Exits 77 (skipped) without Xvfb or xdotool.
set -uo pipefail
app="$1"
profile="${2:-}"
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

as_user=()
mkdir -p "${work}/home" "${work}/config" "${work}/cache" "${work}/runtime" "${work}/input"
chmod 700 "${work}/runtime"
if [[ $(id -u) -eq 0 ]]; then
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  chown 65534:65534 "${work}/home" "${work}/config" "${work}/cache" "${work}/runtime"
  touch "${work}/app.log" && chown 65534:65534 "${work}/app.log"
  chmod 755 "${work}"
fi
export DISPLAY=":$(head -1 "${work}/display")" QT_QPA_PLATFORM=xcb HOME="${work}/home"
export XDG_CONFIG_HOME="${work}/config" XDG_CACHE_HOME="${work}/cache" XDG_RUNTIME_DIR="${work}/runtime"

args=()
if [[ -n "${profile}" ]]; then
  cp "${profile}" "${work}/input/profile.json"
  chmod a-w "${work}/input/profile.json" "${work}/input"   # the input is read, never written
  args=(--profile "${work}/input/profile.json")
  input="${work}/input"
  saved="${XDG_CONFIG_HOME}/inventarios/profile.json"
else
  input="$(cd "$(dirname "${app}")/../share/kwomd" && pwd)" || fail "no installed profile beside ${app}"
  saved="${XDG_CONFIG_HOME}/inventarios/demo-profile.json"
fi
before=$(cd "${input}" && ls -la --time-style=+%s . && sha256sum ./*)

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

"${as_user[@]}" "${app}" "${args[@]}" >"${work}/app.log" 2>&1 &
app_pid=$!
# With no warehouse in the profile the menu opens with the warehouse dialog: take the
# first warehouse.
if warehouse=$(find_window '^Seleccionar Bodega$' 3); then
  sleep 0.5
  xdotool windowactivate --sync "${warehouse}" 2>/dev/null || true
  xdotool key --window "${warehouse}" Return 2>/dev/null
fi
menu=$(find_window '^Inventarios$|^Sistema de Inventarios - ' 20) || fail "the menu did not open"
sleep 0.5
xdotool windowactivate --sync "${menu}" 2>/dev/null || xdotool windowfocus --sync "${menu}"
xdotool key --window "${menu}" alt+F12
ask=$(find_window '^KWOMD VERSION' 10) || fail "Alt+F12 did not ask to define the security"
sleep 0.5
xdotool windowactivate --sync "${ask}" 2>/dev/null || true
xdotool key --window "${ask}" alt+s   # "&Sí"
rights=$(find_window '^Seguridad por control$' 10) || fail "\"Sí\" did not open the security definition"
sleep 0.5
xdotool windowactivate --sync "${rights}" 2>/dev/null || true
xdotool key --window "${rights}" alt+g   # "&Guardar"
find_window '^Seguridad$' 10 >/dev/null || fail "no word that the security definition was saved"

[[ -f "${saved}" ]] || { ls -laR "${work}/config"; fail "nothing saved in the configuration folder"; }
mode=$(stat -c %a "${saved}")
[[ "${mode}" == 600 ]] || fail "the saved file has mode ${mode}, not 600"
dirmode=$(stat -c %a "$(dirname "${saved}")")
[[ "${dirmode}" == 700 ]] || fail "the configuration folder has mode ${dirmode}, not 700"
owner=$(stat -c %u "${saved}")
[[ ${#as_user[@]} -eq 0 || "${owner}" == 65534 ]] || fail "the saved file belongs to ${owner}, not to the user"
after=$(cd "${input}" && ls -la --time-style=+%s . && sha256sum ./*)
[[ "${after}" == "${before}" ]] || fail "the profile's folder ${input} changed"
echo "user data: saved to ${saved#"${work}"/} as user $(stat -c %U "${saved}"), mode ${mode}; ${input##*/}/ untouched"
exit 0
