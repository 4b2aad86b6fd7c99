# Sourced by the tests that need a real X server: a desktop of their own in a private
# folder. x_session_start starts Xvfb on a display number it picks itself (-displayfd,
# so parallel runs never collide) and openbox, so that windows are activated and take
# focus as on a desktop; with "bus" it also starts a session D-Bus, on which the
# accessibility bus and its registry start when first asked for. Each program started
# here leads a process group of its own (what D-Bus starts stays in the bus's group);
# x_session_stop ends those groups and removes the private folder. HOME and the XDG
# folders point into that folder. X_SCREEN sets the screen (default 1024x768x24).
# x_session_start returns 77 when a program it needs is missing or Xvfb cannot start.

x_work=""
x_groups=()

x_session_stop() {
  local g
  for g in "${x_groups[@]}"; do kill -TERM -- "-${g}" 2>/dev/null; done
  for g in "${x_groups[@]}"; do
    for _ in $(seq 30); do kill -0 -- "-${g}" 2>/dev/null || break; sleep 0.1; done
    kill -KILL -- "-${g}" 2>/dev/null
  done
  x_groups=()
  wait 2>/dev/null
  [[ -n "${x_work}" ]] && rm -rf "${x_work}"
  x_work=""
}

# x_spawn LOG COMMAND...: starts COMMAND as the leader of a new process group.
x_spawn() {
  local log="$1"
  shift
  setsid "$@" >"${log}" 2>&1 &
  x_groups+=("$!")
}

x_wait_line() {  # x_wait_line FILE SECONDS: the first line of FILE once it is written
  local deadline=$((SECONDS + $2))
  while (( SECONDS < deadline )); do
    if [[ -s "$1" ]] && grep -q . "$1"; then head -1 "$1"; return 0; fi
    sleep 0.05
  done
  return 1
}

x_session_start() {  # x_session_start [bus]
  local tool
  local needed=(Xvfb openbox xdotool xprop setsid)
  [[ "${1:-}" == bus ]] && needed+=(dbus-daemon dbus-send)
  for tool in "${needed[@]}"; do
    command -v "${tool}" >/dev/null || { echo "${tool} missing: skipped"; return 77; }
  done
  x_work=$(mktemp -d)
  mkdir -p "${x_work}/home" "${x_work}/config" "${x_work}/cache" "${x_work}/data" "${x_work}/run"
  chmod 700 "${x_work}/run"
  export HOME="${x_work}/home" XDG_CONFIG_HOME="${x_work}/config" XDG_CACHE_HOME="${x_work}/cache" \
         XDG_DATA_HOME="${x_work}/data" XDG_RUNTIME_DIR="${x_work}/run"
  unset SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
  setsid Xvfb -displayfd 3 -screen 0 "${X_SCREEN:-1024x768x24}" -nolisten tcp -noreset \
    3>"${x_work}/display" >"${x_work}/xvfb.log" 2>&1 &
  x_groups+=("$!")
  local number
  number=$(x_wait_line "${x_work}/display" 20) || { echo "Xvfb did not start: skipped"; x_session_stop; return 77; }
  export DISPLAY=":${number}"
  # The server answers once it has written its number; make sure before going on.
  local answers=""
  for _ in $(seq 100); do
    xprop -root >/dev/null 2>&1 && { answers=1; break; }
    sleep 0.1
  done
  if [[ -z "${answers}" ]]; then
    echo "Xvfb wrote display ${DISPLAY} but does not answer:"
    sed -n 1,10p "${x_work}/xvfb.log"
    x_session_stop
    return 1
  fi
  if [[ "${1:-}" == bus ]]; then
    setsid dbus-daemon --session --nofork --nopidfile --print-address=3 \
      3>"${x_work}/bus" >"${x_work}/bus.log" 2>&1 &
    x_groups+=("$!")
    DBUS_SESSION_BUS_ADDRESS=$(x_wait_line "${x_work}/bus" 10) || { echo "no session D-Bus: skipped"; x_session_stop; return 77; }
    export DBUS_SESSION_BUS_ADDRESS
    # Programs look for the accessibility bus when they start: start it first.
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
      >/dev/null 2>&1 || { echo "no accessibility bus (at-spi2-core): skipped"; x_session_stop; return 77; }
  fi
  x_spawn "${x_work}/openbox.log" openbox
  # openbox is up once it announces itself on the root window.
  local up=""
  for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && { up=1; break; }
    sleep 0.1
  done
  if [[ -z "${up}" ]]; then
    echo "openbox did not start on ${DISPLAY}:"
    sed -n 1,10p "${x_work}/openbox.log"
    x_session_stop
    return 1
  fi
  export QT_QPA_PLATFORM=xcb
  return 0
}

# x_find_window REGEX [SECONDS]: the id of a visible window whose name matches.
x_find_window() {
  local deadline=$((SECONDS + ${2:-20}))
  while (( SECONDS < deadline )); do
    local w
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
    [[ -n "${w}" ]] && { echo "${w}"; return 0; }
    sleep 0.2
  done
  return 1
}

# x_gone REGEX [SECONDS]: no visible window matches within the time.
x_gone() {
  local deadline=$((SECONDS + ${2:-10}))
  while (( SECONDS < deadline )); do
    [[ -z $(xdotool search --onlyvisible --name "$1" 2>/dev/null) ]] && return 0
    sleep 0.2
  done
  return 1
}
