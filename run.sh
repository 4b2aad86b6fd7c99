#!/usr/bin/env bash
# Builds the demo and opens the menu.
#   ./run.sh                      the bundled demo profile
#   ./run.sh --profile FILE       another profile
#   ./run.sh --screenshot FILE    renders the opened menu window to a PNG and exits
# BUILD_DIR overrides where it builds (default build/release).
set -euo pipefail
cd "$(dirname "$0")"

profile="app/demo-profile.json"
screenshot=""
while [[ $# -gt 0 ]]; do
  case "$1" in
    --profile) [[ $# -ge 2 ]] || { echo "run.sh: --profile needs a file" >&2; exit 2; }; profile="$2"; shift 2 ;;
    --screenshot) [[ $# -ge 2 ]] || { echo "run.sh: --screenshot needs a file" >&2; exit 2; }; screenshot="$2"; shift 2 ;;
    -h|--help) sed -n '2,6p' "$0"; exit 0 ;;
    *) echo "run.sh: unknown argument: $1" >&2; exit 2 ;;
  esac
done

# Whether there is a display to open the window on, asked before minutes of building:
# as the demo itself asks, a local X display ":N" is there when its socket is; Wayland,
# a remote X display or a platform that needs no display (QT_QPA_PLATFORM=offscreen)
# count as there.
have_display() {
  local platform="${QT_QPA_PLATFORM:-}"
  if [[ -n "${platform}" && "${platform}" != xcb* && "${platform}" != wayland* ]]; then return 0; fi
  [[ -n "${WAYLAND_DISPLAY:-}" ]] && return 0
  local display="${DISPLAY:-}"
  [[ -z "${display}" ]] && return 1
  [[ "${display}" != :* ]] && return 0
  local number="${display#:}"
  number="${number%%.*}"
  [[ -S "/tmp/.X11-unix/X${number}" ]]
}
if [[ -n "${screenshot}" ]]; then
  have_display || export QT_QPA_PLATFORM=offscreen
elif ! have_display; then
  echo "run.sh: no display (DISPLAY is not set or not reachable); run it under X or Wayland, or use --screenshot FILE" >&2
  exit 1
fi

./scripts/install-deps.sh run

build="${BUILD_DIR:-build/release}"
if [[ ! -f "${build}/build.ninja" ]]; then
  echo "run.sh: configuring ${build} (the first time only)"
  log=$(mktemp)
  cmake --preset release -B "${build}" -DKWOMD_BUILD_TESTS=OFF >"${log}" 2>&1 || { cat "${log}" >&2; rm -f "${log}"; exit 1; }
  rm -f "${log}"
fi
echo "run.sh: building the demo in ${build}"
cmake --build "${build}" -j "$(nproc 2>/dev/null || echo 2)" --target inventarios Tavirox

args=(--profile "${profile}")
[[ -n "${screenshot}" ]] && args+=(--screenshot "${screenshot}")
exec "${build}/bin/inventarios" "${args[@]}"
