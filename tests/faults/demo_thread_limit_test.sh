#!/usr/bin/env bash
# The demo on a real display (Xvfb) at a very low limit of threads and processes
# (RLIMIT_NPROC, counted per user: each run takes a user id nobody else has): with one,
# two or three threads allowed it says in one line which thread could not start and ends
# with status 1 at once; with enough it shows its menu. Needs root for the user ids.
# Usage: demo_thread_limit_test.sh INVENTARIOS PROFILE. Exits 77 (skipped) without root,
# Xvfb, xdotool or prlimit.
set -uo pipefail
app="$1"
profile="$2"
(( $(id -u) == 0 )) || { echo "needs root for user ids of their own: skipped"; exit 77; }
for tool in Xvfb xdotool prlimit setpriv; do
  command -v "${tool}" >/dev/null || { echo "${tool} missing: skipped"; exit 77; }
done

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
Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp >"${work}/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s "${work}/display" ]] && break; sleep 0.1; done
[[ -s "${work}/display" ]] || { echo "Xvfb did not start: skipped"; exit 77; }
export DISPLAY=":$(head -1 "${work}/display")" QT_QPA_PLATFORM=xcb
chmod 755 "${work}"
# LeakSanitizer's check at exit needs a thread of its own, which the limit may refuse.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"

status=0
# One run of the demo at `allowed` threads, as user `id`; sets shown, rc and said.
run_at() {
  local allowed=$1 id=$2
  home="${work}/home-${allowed}"
  mkdir -p "${home}/runtime"
  chown -R "${id}:${id}" "${home}"
  chmod 700 "${home}" "${home}/runtime"
  log="${work}/log-${allowed}"
  start=${SECONDS}
  HOME="${home}" XDG_CONFIG_HOME="${home}/config" XDG_CACHE_HOME="${home}/cache" XDG_RUNTIME_DIR="${home}/runtime" \
    setpriv --reuid="${id}" --regid="${id}" --clear-groups prlimit --nproc="${allowed}" \
    "${app}" --profile "${profile}" >"${log}" 2>&1 &
  app_pid=$!
  # Ended, or a window of its own on the screen, within 10 s.
  shown=""
  while (( SECONDS - start < 10 )) && kill -0 "${app_pid}" 2>/dev/null; do
    shown=$(xdotool search --onlyvisible --name '^Inventarios$|^Seleccionar Bodega$' 2>/dev/null | head -1)
    [[ -n "${shown}" ]] && break
    sleep 0.2
  done
  kill "${app_pid}" 2>/dev/null
  wait "${app_pid}"
  rc=$?
  app_pid=""
  said=$(grep '^inventarios: ' "${log}")
}

for allowed in 1 2 3 8; do
  run_at "${allowed}" $((1500000000 + $$ * 10 + allowed))
  # The X server refusing the connection is not what this test looks at (seen now and then
  # while other X servers start and stop on the machine): that run is tried once more.
  if [[ -z "${shown}" ]] && grep -q '^qt.qpa.xcb: could not connect to display' "${log}"; then
    echo "${allowed} threads: the display refused the connection; once more"
    run_at "${allowed}" $((1600000000 + $$ * 10 + allowed))
  fi
  if [[ -n "${shown}" ]]; then
    echo "${allowed} threads: the menu showed"
    (( allowed >= 4 )) || { echo "FAIL: the menu showed at ${allowed} threads, which cannot be"; status=1; }
  elif (( rc == 1 )) && [[ $(grep -c . <<<"${said}") -eq 1 && "${said}" == *"could not start (the system refused a new thread"* ]]; then
    echo "${allowed} threads: status 1 after $((SECONDS - start)) s: ${said}"
  else
    echo "FAIL: ${allowed} threads: status ${rc}, no window, and not one line that says which thread:"
    cat "${log}"
    status=1
  fi
  # The next run's windows are its own.
  for _ in $(seq 50); do [[ -z $(xdotool search --onlyvisible --name '.' 2>/dev/null) ]] && break; sleep 0.2; done
done
exit "${status}"
