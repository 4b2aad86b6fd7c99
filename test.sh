#!/usr/bin/env bash
# The one test command: installs what is missing (Debian 12), checks that every C and C++
# file is formatted, configures, builds and runs every test.
# Usage: ./test.sh [--quick]   (--quick: the dev preset only, no sanitizers)
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh test
# Before any build: every C and C++ file is laid out as clang-format lays it out.
./scripts/format.sh --check

presets=(dev)
if [[ "${1:-}" != "--quick" ]]; then
  presets+=(asan tsan)
fi

jobs=$(nproc 2>/dev/null || echo 2)
for preset in "${presets[@]}"; do
  echo "== ${preset}: configure and build"
  cmake --preset "${preset}" >/dev/null
  cmake --build --preset "${preset}" -j "${jobs}"
  echo "== ${preset}: test"
  # The tests get a temporary directory of their own, which they must leave empty.
  scratch="$(mktemp -d)"
  # Open to every user as /tmp is: some tests drop to another user id and work in it.
  chmod 1777 "${scratch}"
  trap 'rm -rf "${scratch}"' EXIT
  TMPDIR="${scratch}" ctest --preset "${preset}" -j "${jobs}" --label-exclude longfuzz
  if [[ -n "$(ls -A "${scratch}")" ]]; then
    echo "== ${preset}: the tests left this in the temporary directory:" >&2
    ls -A "${scratch}" >&2
    exit 1
  fi
  rmdir "${scratch}"
done
if [[ "${1:-}" != "--quick" ]] && command -v clang++ >/dev/null; then
  echo "== fuzz: every target for a short while"
  ./scripts/fuzz.sh 20
fi
echo "== all presets passed: ${presets[*]}"
