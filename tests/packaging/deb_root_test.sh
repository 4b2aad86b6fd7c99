#!/usr/bin/env bash
# The Debian packages as a user gets them: scripts/build-deb.sh builds them from the
# committed tree (lintian --pedantic: no error, no warning), and dpkg installs them into
# a throw-away root of its own (dpkg --root; never the machine's /usr):
#   - first the previous release's packages (built once from its commit and kept beside
#     the work folder), then this tree's over them: the upgrade leaves every package
#     installed and configured, every file in the root owned by a package, the tools
#     owned by kwomd-tools;
#   - ldd finds every library each program and library needs, the project's own from the
#     root (the packages carry no RPATH);
#   - the programs' --help, --version and man pages work; the tools have no Qt;
#   - inventarios --screenshot draws the menu from the installed profile, offscreen;
#   - the installed demo saves a security definition as a normal user (user_data_test.sh);
#   - an outside project builds and runs on the installed headers and libraries
#     (tests/consumer, through CMake and pkg-config), and the example host that
#     libkwomd-qtview-dev ships builds on the packages and draws the menu offscreen;
#   - the module's packages (libkwomd0, libkwomd-dev, kwomd-tools) depend on no Qt;
#   - removing and then purging every package leaves nothing in the root but dpkg's own
#     database.
# Usage: deb_root_test.sh SOURCE_DIR WORK_DIR VERSION C_COMPILER CXX_COMPILER GENERATOR
# Exits 77 (skipped) outside a git checkout or without the Debian tools.
set -uo pipefail
src="$1" work="$2" version="$3" cc="$4" cxx="$5" generator="$6"
fail() { echo "FAIL: $*"; exit 1; }

# The last commit of the previous release, 0.1.0, whose kwomd-demo still held the tools.
previous_commit=d3948470f30aa60afe5cad545b816ed4a65aa3bd
packages=(libkwomd0 libkwomd-dev libkwomd-qtview0 libkwomd-qtview-dev kwomd-tools kwomd-demo)

git -C "${src}" rev-parse --git-dir >/dev/null 2>&1 || { echo "not a git checkout: skipped"; exit 77; }
for tool in dpkg-buildpackage dh lintian; do
  command -v "${tool}" >/dev/null || { echo "${tool} missing (scripts/install-deps.sh deb): skipped"; exit 77; }
done

rm -rf "${work}"
mkdir -p "${work}"
"${src}/scripts/build-deb.sh" "${work}/debs" || fail "scripts/build-deb.sh failed"
for package in "${packages[@]}"; do
  ls "${work}/debs/${package}_${version}_"*.deb >/dev/null 2>&1 || fail "no ${package} ${version} package"
done

# The previous release's packages, built once from its commit (the checkout may be
# shallow: then the upgrade cannot be tried, and the test says so).
previous="${work}-previous/${previous_commit}"
if [[ ! -e "${previous}/built" ]]; then
  if git -C "${src}" cat-file -e "${previous_commit}^{commit}" 2>/dev/null; then
    echo "building the previous release's packages from ${previous_commit} (once)"
    rm -rf "${previous}" && mkdir -p "${previous}/tree"
    git -C "${src}" archive --prefix=kwomd/ "${previous_commit}" | tar -x -C "${previous}/tree" \
      || fail "git archive ${previous_commit}"
    (cd "${previous}/tree/kwomd" &&
       DEB_BUILD_OPTIONS="parallel=${KWOMD_DEB_JOBS:-4} nocheck" dpkg-buildpackage -b -us -uc) \
      >"${previous}/build.log" 2>&1 || { tail -30 "${previous}/build.log"; fail "the previous release did not build"; }
    mv "${previous}"/tree/*.deb "${previous}/" && rm -rf "${previous}/tree" && touch "${previous}/built"
  else
    echo "the previous release's commit ${previous_commit} is not in this checkout: the upgrade is not tried"
  fi
fi

root="${work}/root"
mkdir -p "${root}/var/lib/dpkg/info" "${root}/var/lib/dpkg/updates"
touch "${root}/var/lib/dpkg/status" "${root}/var/lib/dpkg/available"
# The root holds these packages alone: what they depend on is the machine's, and no
# maintainer script may reach outside it. --auto-deconfigure, as apt passes it: the new
# kwomd-tools Breaks the old kwomd-demo until the new kwomd-demo is unpacked too.
in_root=(--root="${root}" --log="${work}/dpkg.log" --force-depends --force-script-chrootless --force-not-root
         --force-unsafe-io --auto-deconfigure)
debs() { local dir="$1"; shift; for p in "$@"; do ls "${dir}/${p}"_*.deb; done; }
installed_version() { dpkg-query --root="${root}" -W -f='${Status} ${Version}' "$1" 2>/dev/null; }

if [[ -e "${previous}/built" ]]; then
  dpkg "${in_root[@]}" -i $(debs "${previous}" libkwomd0 libkwomd-dev kwomd-demo) >"${work}/install.log" 2>&1 \
    || { cat "${work}/install.log"; fail "the previous release did not install"; }
  old=$(installed_version kwomd-demo)
  [[ "${old}" == "install ok installed "* && "${old}" != *" ${version}" ]] || fail "previous kwomd-demo: ${old}"
  [[ -e "${root}/usr/bin/kwomd-scenario" ]] || fail "the previous kwomd-demo held no kwomd-scenario"
  echo "ok   the previous release installed (kwomd-demo ${old##* })"
fi
dpkg "${in_root[@]}" -i $(debs "${work}/debs" "${packages[@]}") >"${work}/upgrade.log" 2>&1 \
  || { cat "${work}/upgrade.log"; fail "the packages did not install over the previous release"; }
for package in "${packages[@]}"; do
  [[ "$(installed_version "${package}")" == "install ok installed ${version}" ]] \
    || fail "${package}: $(installed_version "${package}")"
done
[[ -z "$(dpkg --root="${root}" --audit 2>&1)" ]] || fail "dpkg --audit: $(dpkg --root="${root}" --audit 2>&1)"
for tool in kwomd-scenario kwomd-explain; do
  owner=$(dpkg-query --root="${root}" -S "/usr/bin/${tool}" 2>/dev/null)
  [[ "${owner}" == "kwomd-tools: /usr/bin/${tool}" ]] || fail "/usr/bin/${tool} belongs to: ${owner}"
done
# Every file in the root belongs to a package: the upgrade left nothing of the old ones.
owned=$(for p in "${packages[@]}"; do dpkg-query --root="${root}" -L "${p}"; done | sort -u)
stray=$(cd "${root}" && find . \( -path ./var/lib/dpkg -prune \) -o \( -type f -o -type l \) -print | sed 's|^\.||' \
        | sort | comm -23 - <(printf '%s\n' "${owned}"))
[[ -z "${stray}" ]] || fail "files in the root that no package owns:"$'\n'"${stray}"
echo "ok   installed over the previous release: every package ${version}, every file owned"

multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
libdir="${root}/usr/lib/${multiarch}"
export LD_LIBRARY_PATH="${libdir}"

for file in usr/bin/inventarios usr/bin/kwomd-scenario usr/bin/kwomd-explain usr/libexec/kwomd/Tavirox \
            "usr/lib/${multiarch}/libkwomd.so.0" "usr/lib/${multiarch}/libkwomd_runtime.so.0" \
            "usr/lib/${multiarch}/libkwomd_usercontext.so.0" "usr/lib/${multiarch}/libkwomd_qtview.so.0"; do
  [[ -e "${root}/${file}" ]] || fail "not in the packages: /${file}"
  libs=$(ldd "${root}/${file}") || fail "ldd ${file}"
  grep -q "not found" <<<"${libs}" && fail "${file} needs a library that is not there:"$'\n'"${libs}"
  while read -r line; do
    [[ "${line}" == *"=> ${libdir}/"* ]] || fail "${file} takes ${line} from outside the root"
  done < <(grep "libkwomd" <<<"${libs}")
  readelf -d "${root}/${file}" | grep -qE "RPATH|RUNPATH" && fail "${file} carries an RPATH"
done
echo "ok   ldd: every library found, the project's own from the root"
for tool in kwomd-scenario kwomd-explain; do
  ldd "${root}/usr/bin/${tool}" | grep -q "libQt" && fail "${tool} needs Qt"
done
kwomd_tools_depends=$(dpkg-query --root="${root}" -W -f='${Depends}' kwomd-tools)
[[ "${kwomd_tools_depends}" != *qt* && "${kwomd_tools_depends}" != *Qt* ]] || fail "kwomd-tools depends on Qt: ${kwomd_tools_depends}"
for doc in README.md CHANGELOG.md scenario.md explain.md examples/open_and_close.json; do
  [[ -f "${root}/usr/share/doc/kwomd-tools/${doc}" ]] || fail "not installed: /usr/share/doc/kwomd-tools/${doc}"
done
for completion in inventarios kwomd-scenario kwomd-explain; do
  [[ -f "${root}/usr/share/bash-completion/completions/${completion}" ]] || fail "no bash completion for ${completion}"
done
echo "ok   the tools without Qt; the documentation, the examples and the completions installed"

check="${src}/tests/packaging/check_dynamic_symbols.cmake"
classes="typeinfo for kw::;typeinfo name for kw::;vtable for kw::"
cmake -DNM=nm -DLIBRARY="${libdir}/libkwomd.so.0" "-DPREFIXES=KWOMD_INIT;KWOMD_TREEAPP;KWOMD_KILL;KWOMD_Menu" -DMINIMUM=9 \
      -P "${check}" || fail "nm -D libkwomd.so.0"
cmake -DNM=nm -DLIBRARY="${libdir}/libkwomd_runtime.so.0" "-DPREFIXES=kw::;${classes}" -DMINIMUM=50 \
      -P "${check}" || fail "nm -D libkwomd_runtime.so.0"
cmake -DNM=nm -DLIBRARY="${libdir}/libkwomd_usercontext.so.0" -DMINIMUM=25 \
      "-DPREFIXES=kw::usercontext::;QOR::;GLO::;typeinfo for kw::usercontext::;typeinfo name for kw::usercontext::;vtable for kw::usercontext::" \
      -P "${check}" || fail "nm -D libkwomd_usercontext.so.0"
cmake -DNM=nm -DLIBRARY="${libdir}/libkwomd_qtview.so.0" -DMINIMUM=50 \
      "-DPREFIXES=kw::qtview::;typeinfo for kw::qtview::;typeinfo name for kw::qtview::;vtable for kw::qtview::" \
      -P "${check}" || fail "nm -D libkwomd_qtview.so.0"
for package in libkwomd0 libkwomd-dev kwomd-tools; do
  depends=$(dpkg-query --root="${root}" -W -f='${Depends}' "${package}")
  [[ "${depends}" != *qt* ]] || fail "${package} depends on Qt: ${depends}"
done
echo "ok   nm -D: each packaged library exports its public API only; the module's packages need no Qt"

demo="${root}/usr/bin/inventarios"
nodisplay=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="${work}/home"
           XDG_CONFIG_HOME="${work}/config" XDG_CACHE_HOME="${work}/cache" XDG_RUNTIME_DIR="${work}/runtime")
mkdir -p "${work}/runtime" && chmod 700 "${work}/runtime"
[[ "$("${nodisplay[@]}" "${demo}" --version)" == "inventarios ${version}" ]] || fail "inventarios --version"
"${nodisplay[@]}" "${demo}" --help | grep -q -- "--screenshot" || fail "inventarios --help"
[[ "$("${root}/usr/bin/kwomd-scenario" --version)" == "kwomd-scenario ${version}" ]] || fail "kwomd-scenario --version"
[[ "$("${root}/usr/bin/kwomd-explain" --version)" == "kwomd-explain ${version}" ]] || fail "kwomd-explain --version"
[[ "$("${nodisplay[@]}" "${root}/usr/libexec/kwomd/Tavirox" --version)" == "Tavirox ${version}" ]] \
  || fail "Tavirox --version"
for page in inventarios kwomd-scenario kwomd-explain Tavirox; do
  MANPATH="${root}/usr/share/man" MANWIDTH=80 man -P cat "${page}" 2>/dev/null | grep -q "kwomd ${version}" \
    || fail "man ${page}"
done
echo "ok   --help, --version and man pages"

tavirox_err=$("${nodisplay[@]}" "${root}/usr/libexec/kwomd/Tavirox" "PRUEBA  clave   1ADMI01INVENTARIOS 01" 2>&1 >/dev/null)
status=$?
[[ ${status} -eq 1 && $(wc -l <<<"${tavirox_err}") -eq 1 ]] || fail "Tavirox without a display: exit ${status}, ${tavirox_err}"
example=$(ls "${src}"/docs/examples/*.json | head -1)
"${root}/usr/bin/kwomd-scenario" "${example}" >/dev/null || fail "the installed kwomd-scenario on ${example##*/}"
echo "ok   the stand-in without a display, the runner on an example"

"${nodisplay[@]}" "${demo}" --screenshot "${work}/menu.png" || fail "inventarios --screenshot"
[[ "$(head -c 8 "${work}/menu.png" | od -An -tx1 | tr -d ' \n')" == 89504e470d0a1a0a ]] || fail "the screenshot is no PNG"
[[ -z "$(ls -A "${work}/config" 2>/dev/null)" ]] || fail "a screenshot wrote the user's configuration"
echo "ok   inventarios --screenshot from the installed profile"

"${src}/tests/packaging/user_data_test.sh" "${demo}" || fail "the installed demo did not save as a user"

cmake -DSOURCE_DIR="${src}/tests/consumer" -DWORK_DIR="${work}/consumer" -DPREFIX="${root}/usr" -DSYSROOT="${root}" \
      -DVERSION="${version}" -DGENERATOR="${generator}" -DC_COMPILER="${cc}" -DCXX_COMPILER="${cxx}" \
      -DPKG_CONFIG="$(command -v pkg-config)" \
      -DHOST_EXAMPLE="${root}/usr/share/doc/libkwomd-qtview-dev/examples/host" -DPYTHON="$(command -v python3)" \
      -P "${src}/tests/consumer/run_consumer.cmake" || fail "the consumer did not build or run against the root"
echo "ok   the consumers against the packages, and the example host from libkwomd-qtview-dev's examples"

reversed=(kwomd-demo kwomd-tools libkwomd-qtview-dev libkwomd-qtview0 libkwomd-dev libkwomd0)
dpkg "${in_root[@]}" -r "${reversed[@]}" >"${work}/remove.log" 2>&1 || { cat "${work}/remove.log"; fail "dpkg -r"; }
dpkg "${in_root[@]}" -P "${reversed[@]}" >"${work}/purge.log" 2>&1 || { cat "${work}/purge.log"; fail "dpkg -P"; }
for package in "${packages[@]}"; do
  status=$(installed_version "${package}")
  [[ -z "${status}" || "${status}" == "unknown ok not-installed"* ]] || fail "${package} after the purge: ${status}"
done
left=$(cd "${root}" && find . -mindepth 1 \( -path ./var/lib/dpkg -prune \) -o -print | grep -vxE '\./var|\./var/lib')
[[ -z "${left}" ]] || fail "left in the root after the purge:"$'\n'"${left}"
echo "ok   removed and purged: nothing left but dpkg's database"
rm -rf "${work}"
