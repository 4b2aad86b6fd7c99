#!/usr/bin/env bash
# Where the demo keeps the user's data: a security-definition save (Alt+F12, "Sí", then
# "Guardar", each by its access key) leaves the profile it read untouched and writes the
# user's configuration folder, the file (it holds the password) readable by the user
# alone. Run as root, the demo runs as the user nobody, so the save is a normal user's,
# and the machine is not fresh: further cases start from folders and files left by an
# older version or by another user (65533), from no home at all, from FIFOs at the names
# the demo reads, from another program holding the recent list's lock, and from a profile
# named like the demo's own recent list.
# Usage: user_data_test.sh INVENTARIOS [PROFILE]
#   Without PROFILE the demo reads the profile installed beside it (share/kwomd), which
#   must stay as it was; the further cases need PROFILE and root. Exits 77 (skipped)
#   without Xvfb or xdotool.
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
log=/dev/null

# Xvfb picks a free display itself and tells its number.
Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp >"${work}/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s "${work}/display" ]] && break; sleep 0.1; done
[[ -s "${work}/display" ]] || { echo "Xvfb did not start: skipped"; exit 77; }

as_user=()
root=0
[[ $(id -u) -eq 0 ]] && root=1
export DISPLAY=":$(head -1 "${work}/display")" QT_QPA_PLATFORM=xcb
# A fresh case folder: home, config, cache, runtime and the input, the user's own.
new_case() {
  case_dir="${work}/$1"
  mkdir -p "${case_dir}"/{home,config,cache,runtime,input}
  chmod 700 "${case_dir}/runtime"
  : >"${case_dir}/app.log"
  if (( root )); then
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    chown 65534:65534 "${case_dir}"/{home,config,cache,runtime} "${case_dir}/app.log"
    chmod 755 "${work}" "${case_dir}"
  fi
  export HOME="${case_dir}/home" XDG_CONFIG_HOME="${case_dir}/config" XDG_CACHE_HOME="${case_dir}/cache"
  export XDG_RUNTIME_DIR="${case_dir}/runtime"
  log="${case_dir}/app.log"
}
fail() {
  echo "FAIL: $*"
  for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do echo "window: $(xdotool getwindowname "${w}")"; done
  sed -n 1,40p "${log}"
  exit 1
}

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

# Keys go to the focused window through XTEST: a window of a new client that got an
# earlier client's window id does not take keys sent to it by id.
press() {  # press WINDOW KEY
  xdotool windowfocus "$1" 2>/dev/null
  sleep 0.3
  xdotool key "$2"
}

start_demo() {  # start_demo ARGS...: the demo as the user, until its menu shows
  touch "${case_dir}/started"
  sleep 1   # the demo's files are newer than the mark
  (cd "${case_dir}" && exec "${as_user[@]}" "${app}" "$@") >"${log}" 2>&1 &
  app_pid=$!
  # With no warehouse in the profile the menu opens with the warehouse dialog: take the
  # first warehouse.
  if warehouse=$(find_window '^Seleccionar Bodega$' 3); then
    sleep 0.5
    press "${warehouse}" Return
  fi
  menu=$(find_window '^Inventarios$|^Sistema de Inventarios - ' 20) || fail "the menu did not open"
}

save_security() {  # Alt+F12, "Sí", "Guardar"; waits for the word on the outcome
  sleep 0.5
  press "${menu}" alt+F12
  ask=$(find_window '^KWOMD VERSION' 10) || fail "Alt+F12 did not ask to define the security"
  sleep 0.5
  press "${ask}" alt+s   # "&Sí"
  rights=$(find_window '^Seguridad por control$' 10) || fail "\"Sí\" did not open the security definition"
  sleep 0.5
  press "${rights}" alt+g   # "&Guardar"
  find_window '^Seguridad$' 10 >/dev/null || fail "no word on the security definition's save"
}

stop_demo() {  # ends the demo and waits until none of its windows is left on the display
  kill "${app_pid}" 2>/dev/null
  wait "${app_pid}" 2>/dev/null
  app_pid=""
  local deadline=$((SECONDS + 10))
  while (( SECONDS < deadline )) && [[ -n $(xdotool search --onlyvisible --name '.' 2>/dev/null) ]]; do sleep 0.2; done
}

new_case fresh
args=()
if [[ -n "${profile}" ]]; then
  cp "${profile}" "${case_dir}/input/profile.json"
  chmod a-w "${case_dir}/input/profile.json" "${case_dir}/input"   # the input is read, never written
  args=(--profile "${case_dir}/input/profile.json")
  input="${case_dir}/input"
  saved="${XDG_CONFIG_HOME}/inventarios/perfiles/profile.json"
else
  input="$(cd "$(dirname "${app}")/../share/kwomd" && pwd)" || fail "no installed profile beside ${app}"
  saved="${XDG_CONFIG_HOME}/inventarios/perfiles/demo-profile.json"
fi
before=$(cd "${input}" && ls -la --time-style=+%s . && sha256sum ./*)
start_demo "${args[@]}"
save_security
stop_demo

[[ -f "${saved}" ]] || { ls -laR "${XDG_CONFIG_HOME}"; fail "nothing saved in the configuration folder"; }
mode=$(stat -c %a "${saved}")
[[ "${mode}" == 600 ]] || fail "the saved file has mode ${mode}, not 600"
for folder in "$(dirname "${saved}")" "${XDG_CONFIG_HOME}/inventarios"; do
  dirmode=$(stat -c %a "${folder}")
  [[ "${dirmode}" == 700 ]] || fail "the folder ${folder} has mode ${dirmode}, not 700"
done
owner=$(stat -c %u "${saved}")
[[ ${#as_user[@]} -eq 0 || "${owner}" == 65534 ]] || fail "the saved file belongs to ${owner}, not to the user"
after=$(cd "${input}" && ls -la --time-style=+%s . && sha256sum ./*)
[[ "${after}" == "${before}" ]] || fail "the profile's folder ${input} changed"
echo "user data: saved to ${saved#"${work}"/} as user $(stat -c %U "${saved}"), mode ${mode}; ${input##*/}/ untouched"
if [[ -z "${profile}" ]] || (( ! root )); then
  echo "the cases of a machine that is not fresh need PROFILE and root: not run"
  exit 0
fi
cp "${profile}" "${work}/profile.json"
chmod 644 "${work}/profile.json"
input_args=(--profile "${work}/profile.json")
config="inventarios"

# Another user's file planted in a folder that others can write: refused at start with the
# command to run, nothing read from it, and the save does not go over it.
new_case planted
mkdir -p "${XDG_CONFIG_HOME}/${config}/perfiles"
chown 65534:65534 "${XDG_CONFIG_HOME}/${config}" "${XDG_CONFIG_HOME}/${config}/perfiles"
chmod 777 "${XDG_CONFIG_HOME}/${config}" "${XDG_CONFIG_HOME}/${config}/perfiles"
for planted in "${XDG_CONFIG_HOME}/${config}/profile.json" "${XDG_CONFIG_HOME}/${config}/perfiles/profile.json"; do
  echo '{"answers": {"LEERSCC": {"?Button1": "  "}}}' >"${planted}"
  chown 65533:65533 "${planted}"
  chmod 644 "${planted}"
done
planted_before=$(cd "${XDG_CONFIG_HOME}/${config}" && stat -c '%n %u %a %s' profile.json perfiles/profile.json && sha256sum profile.json perfiles/profile.json)
start_demo "${input_args[@]}"
save_security
stop_demo
planted_after=$(cd "${XDG_CONFIG_HOME}/${config}" && stat -c '%n %u %a %s' profile.json perfiles/profile.json && sha256sum profile.json perfiles/profile.json)
[[ "${planted_after}" == "${planted_before}" ]] || fail "the planted files changed: ${planted_after}"
grep -q "others can write to it (mode 0777).*run: chmod go-w" "${log}" || fail "no line that says why the folder is refused"
[[ -z $(find "${XDG_CONFIG_HOME}" -newer "${case_dir}/started" -o -name '*.lock') ]] || fail "something was written in the refused folder"
echo "planted: refused ($(grep -c . "${log}") line: $(head -c 90 "${log}")...); the planted files untouched"

# An older version's copy left 0644 in 0755 folders: made 0600 and 0700 at the next save, said once.
new_case older
mkdir -p "${XDG_CONFIG_HOME}/${config}"
cp "${work}/profile.json" "${XDG_CONFIG_HOME}/${config}/profile.json"
chown -R 65534:65534 "${XDG_CONFIG_HOME}/${config}"
chmod 755 "${XDG_CONFIG_HOME}/${config}"
chmod 644 "${XDG_CONFIG_HOME}/${config}/profile.json"
start_demo "${input_args[@]}"
save_security
stop_demo
saved="${XDG_CONFIG_HOME}/${config}/perfiles/profile.json"
[[ -f "${saved}" ]] || fail "the older copy was not moved to the profiles folder"
[[ $(stat -c %a "${saved}") == 600 ]] || fail "the older copy has mode $(stat -c %a "${saved}") after a save"
[[ $(stat -c %a "${XDG_CONFIG_HOME}/${config}") == 700 ]] || fail "the configuration folder stayed open"
[[ $(grep -c "others could read it" "${log}") -eq 2 ]] || fail "not said once for the folder and once for the file"
echo "older: $(grep "others could read it (mode 0644)" "${log}" | sed "s|${work}/||")"

# No home: HOME unset and a relative XDG_CONFIG_HOME: nothing saved anywhere, and said.
new_case nohome
unset HOME
export XDG_CONFIG_HOME=relativo
start_demo "${input_args[@]}"
save_security
stop_demo
written=$(find "${case_dir}" -newer "${case_dir}/started" -not -path "${case_dir}/runtime*" -not -name app.log)
[[ -z "${written}" ]] || fail "saved with no home: ${written}"
grep -q "security definitions and the recent list are not kept" "${log}" || fail "no line that nothing is kept"
echo "no home: nothing saved; $(grep -c . "${log}") line on standard error"

# FIFOs at the saved profile's and the recent list's names: the menu opens all the same.
new_case fifo
mkdir -p "${XDG_CONFIG_HOME}/${config}/perfiles"
mkfifo "${XDG_CONFIG_HOME}/${config}/perfiles/profile.json" "${XDG_CONFIG_HOME}/${config}/recent-PRUEBA.json"
chown -R 65534:65534 "${XDG_CONFIG_HOME}/${config}"
chmod -R go-rwx "${XDG_CONFIG_HOME}/${config}"
start_demo "${input_args[@]}"
stop_demo
[[ $(grep -c "is not a regular file" "${log}") -eq 2 ]] || fail "the FIFOs were not said"
echo "fifo: the menu opened; the FIFOs refused"

# Another program holds the recent list's lock: starting a procedure (Ctrl+K, "catalogo
# bod", Enter) saves the list from the GUI thread, which waits a moment, says so and goes
# on: the procedure's window shows and closes (Space on its "Cerrar").
new_case lock
mkdir -p "${XDG_CONFIG_HOME}/${config}"
chown 65534:65534 "${XDG_CONFIG_HOME}/${config}"
chmod 700 "${XDG_CONFIG_HOME}/${config}"
lock_file="${XDG_CONFIG_HOME}/${config}/recent-PRUEBA.json.lock"
"${as_user[@]}" bash -c 'exec 9>"$1" && flock 9 && exec sleep 120' holder "${lock_file}" &
holder_pid=$!
# Held once the file is there and cannot be locked (looked at only once it is, so that
# this root shell does not make it).
for _ in $(seq 50); do [[ -e "${lock_file}" ]] && ! flock -n "${lock_file}" true && break; sleep 0.1; done
start_demo "${input_args[@]}"
press "${menu}" ctrl+k
sleep 0.5
xdotool type --delay 40 "catalogo bod"
sleep 0.3
xdotool key Return
procedure=$(find_window ' - KWOC3:WINRPTBDG$' 10) || { kill "${holder_pid}"; fail "the procedure's window did not show"; }
press "${procedure}" space
closed=0
for _ in $(seq 50); do
  [[ -z $(xdotool search --onlyvisible --name ' - KWOC3:WINRPTBDG$' 2>/dev/null) ]] && { closed=1; break; }
  sleep 0.2
done
stop_demo
kill "${holder_pid}" 2>/dev/null
wait "${holder_pid}" 2>/dev/null
(( closed )) || fail "the procedure's window did not close: the GUI thread is held"
grep -q "another program holds its lock file recent-PRUEBA.json.lock" "${log}" || fail "no line that the lock is held"
echo "lock: the GUI went on; $(grep -o 'another program holds its lock file [^)]*)' "${log}" | head -1)"

# A profile named like the recent list of its own user is kept apart from that list.
new_case names
cp "${work}/profile.json" "${case_dir}/recent-PRUEBA.json"
chmod 644 "${case_dir}/recent-PRUEBA.json"
start_demo --profile "${case_dir}/recent-PRUEBA.json"
save_security
stop_demo
recent="${XDG_CONFIG_HOME}/${config}/recent-PRUEBA.json"
[[ ! -e "${recent}" ]] || ! grep -q '"globals"' "${recent}" || fail "the profile was saved as the recent list"
[[ -f "${XDG_CONFIG_HOME}/${config}/perfiles/recent-PRUEBA.json" ]] || fail "the profile was not saved apart"
echo "names: the profile recent-PRUEBA.json is saved apart from the recent list"
exit 0
