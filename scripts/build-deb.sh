#!/usr/bin/env bash
# Builds the Debian packages (libkwomd0, libkwomd-dev, libkwomd-qtview0, libkwomd-qtview-dev,
# kwomd-tools, kwomd-demo and their -dbgsym) from the committed tree, with debhelper, and
# checks them with lintian --pedantic.
#   scripts/build-deb.sh [OUT_DIR]     (default out/deb)
# The build runs in a copy of HEAD (git archive) under a temporary folder, so neither
# the checkout nor its build/ is touched. Uncommitted changes are not in the packages.
# KWOMD_DEB_JOBS sets the build's parallelism (default 6).
# Exits non-zero when the build fails or lintian reports an error or a warning.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh deb

out="${1:-out/deb}"
mkdir -p "${out}"
out=$(cd "${out}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "${work}"' EXIT

version=$(dpkg-parsechangelog -l debian/changelog -S Version)
git archive --format=tar --prefix="kwomd-${version}/" HEAD | tar -x -C "${work}"
(
  cd "${work}/kwomd-${version}"
  DEB_BUILD_OPTIONS="parallel=${KWOMD_DEB_JOBS:-6} ${DEB_BUILD_OPTIONS:-}" \
    dpkg-buildpackage -b -us -uc >"${work}/build.log" 2>&1
) || { tail -40 "${work}/build.log" >&2; echo "build-deb.sh: the package build failed" >&2; exit 1; }

rm -f "${out}"/*.deb "${out}"/*.ddeb "${out}"/*.changes "${out}"/*.buildinfo
cp "${work}"/*.deb "${work}"/*.changes "${work}"/*.buildinfo "${out}/"
ls -1 "${out}"/*.deb

# Every binary package: no error, no warning (the info lines shown are explained in
# docs/install.md, "Debian packages").
# lintian leaves folders of its own in the temporary directory: give it ours.
TMPDIR="${work}" lintian --pedantic --display-info --fail-on error,warning --tag-display-limit 0 "${out}"/*.deb
