#!/usr/bin/env bash
# Installs the Debian 12 packages one job needs, when they are missing; as a user other
# than root it installs nothing and prints the one command to run.
# Usage: scripts/install-deps.sh run|test|bench|deb
#   run    building and running the demo (./run.sh)
#   test   the whole test tool chain (./test.sh): the run set, the test libraries, the
#          X server for the demo's tests, clang for the fuzzers, clang-format for the
#          layout check, the Debian tools for the package test
#   bench  the benchmarks (./bench.sh): the run set and Google Benchmark
#   deb    building and checking the Debian packages (scripts/build-deb.sh)
set -euo pipefail
purpose="${1:-test}"

# Building the libraries, the tools (kwomd-scenario, kwomd-explain, whose explanation the
# demo shows) and the demo.
run=(cmake ninja-build g++ pkg-config nlohmann-json3-dev qt6-base-dev
     fonts-liberation fonts-liberation2)
# The Debian packages: debhelper, lintian (debian/control's Build-Depends are the run set).
deb=(dpkg-dev debhelper lintian)

case "${purpose}" in
  run) packages=("${run[@]}") ;;
  test) packages=("${run[@]}" "${deb[@]}" libgtest-dev libgmock-dev zlib1g-dev
                  xvfb xdotool clang libclang-rt-14-dev clang-format
                  openbox x11-utils dbus-daemon dbus-bin dbus-x11 at-spi2-core python3-pyatspi
                  appstream) ;;
  bench) packages=("${run[@]}" libbenchmark-dev) ;;
  deb) packages=("${run[@]}" "${deb[@]}") ;;
  *) echo "usage: scripts/install-deps.sh run|test|bench|deb" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "${p}" 2>/dev/null | grep -q "install ok installed" || missing+=("${p}")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -ne 0 ]]; then
  command="apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
  echo "Missing Debian packages (${purpose}): ${missing[*]}" >&2
  if command -v sudo >/dev/null; then
    echo "Install them with:  sudo sh -c '${command}'" >&2
  else
    echo "Install them with:  su -c '${command}'" >&2
  fi
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
