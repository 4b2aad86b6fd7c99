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

./scripts/install-deps.sh run

build="${BUILD_DIR:-build/release}"
if [[ ! -f "${build}/build.ninja" ]]; then
  cmake --preset release -B "${build}" -DKWOMD_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "${build}" -j "$(nproc 2>/dev/null || echo 2)" --target inventarios Tavirox >/dev/null

args=(--profile "${profile}")
if [[ -n "${screenshot}" ]]; then
  args+=(--screenshot "${screenshot}")
  if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then export QT_QPA_PLATFORM=offscreen; fi
elif [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  echo "run.sh: no display (DISPLAY is not set); use --screenshot FILE, or run under X" >&2
  exit 1
fi
exec "${build}/bin/inventarios" "${args[@]}"
