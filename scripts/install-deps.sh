#!/usr/bin/env bash
# Installs the Debian 12 packages the project needs, when they are missing.
# Usage: scripts/install-deps.sh test|run|bench
set -euo pipefail
purpose="${1:-test}"

packages=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev nlohmann-json3-dev libcli11-dev
          qt6-base-dev zlib1g-dev fonts-liberation fonts-liberation2 xvfb xdotool clang libclang-rt-14-dev
          openbox x11-utils dbus-daemon dbus-bin dbus-x11 at-spi2-core python3-pyatspi)
case "${purpose}" in
  bench) packages+=(libbenchmark-dev) ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "${p}" 2>/dev/null | grep -q "install ok installed" || missing+=("${p}")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -ne 0 ]]; then
  echo "Missing packages: ${missing[*]}" >&2
  echo "Install them with:  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
