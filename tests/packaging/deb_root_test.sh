#!/usr/bin/env bash
# The Debian packages as a user gets them: scripts/build-deb.sh builds them from the
# committed tree (lintian --pedantic: no error, no warning), they are unpacked into a
# throw-away root (dpkg -x; never into the machine's /usr), and from there
#   - ldd finds every library each program and library needs, the project's own from the
#     root (the packages carry no RPATH);
#   - inventarios --help, --version and `man inventarios` work, and so do the runner's and
#     the explainer's;
#   - inventarios --screenshot draws the menu from the installed profile, offscreen;
#   - the installed demo saves a security definition as a normal user (user_data_test.sh);
#   - an outside project builds and runs on the installed headers and libraries
#     (tests/consumer, through CMake and pkg-config).
# Usage: deb_root_test.sh SOURCE_DIR WORK_DIR VERSION C_COMPILER CXX_COMPILER GENERATOR
# Exits 77 (skipped) outside a git checkout or without the Debian tools.
set -uo pipefail
src="$1" work="$2" version="$3" cc="$4" cxx="$5" generator="$6"
fail() { echo "FAIL: $*"; exit 1; }

git -C "${src}" rev-parse --git-dir >/dev/null 2>&1 || { echo "not a git checkout: skipped"; exit 77; }
for tool in dpkg-buildpackage dh lintian; do
  command -v "${tool}" >/dev/null || { echo "${tool} missing (scripts/install-deps.sh deb): skipped"; exit 77; }
done

rm -rf "${work}"
mkdir -p "${work}"
"${src}/scripts/build-deb.sh" "${work}/debs" || fail "scripts/build-deb.sh failed"

root="${work}/root"
for package in libkwomd0 libkwomd-dev kwomd-demo; do
  deb=$(ls "${work}/debs/${package}_${version}_"*.deb 2>/dev/null | head -1)
  [[ -n "${deb}" ]] || fail "no ${package} ${version} package"
  dpkg -x "${deb}" "${root}" || fail "dpkg -x ${deb}"
done
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
libdir="${root}/usr/lib/${multiarch}"
export LD_LIBRARY_PATH="${libdir}"

for file in usr/bin/inventarios usr/bin/kwomd-scenario usr/bin/kwomd-explain usr/libexec/kwomd/Tavirox \
            "usr/lib/${multiarch}/libkwomd.so.0" "usr/lib/${multiarch}/libkwomd_runtime.so.0" \
            "usr/lib/${multiarch}/libkwomd_usercontext.so.0"; do
  [[ -e "${root}/${file}" ]] || fail "not in the packages: /${file}"
  libs=$(ldd "${root}/${file}") || fail "ldd ${file}"
  grep -q "not found" <<<"${libs}" && fail "${file} needs a library that is not there:"$'\n'"${libs}"
  while read -r line; do
    [[ "${line}" == *"=> ${libdir}/"* ]] || fail "${file} takes ${line} from outside the root"
  done < <(grep "libkwomd" <<<"${libs}")
  readelf -d "${root}/${file}" | grep -qE "RPATH|RUNPATH" && fail "${file} carries an RPATH"
done
echo "ok   ldd: every library found, the project's own from the root"

check="${src}/tests/packaging/check_dynamic_symbols.cmake"
classes="typeinfo for kw::;typeinfo name for kw::;vtable for kw::"
cmake -DNM=nm -DLIBRARY="${libdir}/libkwomd.so.0" "-DPREFIXES=KWOMD_INIT;KWOMD_TREEAPP;KWOMD_KILL" -DMINIMUM=3 \
      -P "${check}" || fail "nm -D libkwomd.so.0"
cmake -DNM=nm -DLIBRARY="${libdir}/libkwomd_runtime.so.0" "-DPREFIXES=kw::;${classes}" -DMINIMUM=50 \
      -P "${check}" || fail "nm -D libkwomd_runtime.so.0"
cmake -DNM=nm -DLIBRARY="${libdir}/libkwomd_usercontext.so.0" -DMINIMUM=25 \
      "-DPREFIXES=kw::usercontext::;QOR::;GLO::;typeinfo for kw::usercontext::;typeinfo name for kw::usercontext::;vtable for kw::usercontext::" \
      -P "${check}" || fail "nm -D libkwomd_usercontext.so.0"
echo "ok   nm -D: each packaged library exports its public API only"

demo="${root}/usr/bin/inventarios"
nodisplay=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="${work}/home"
           XDG_CONFIG_HOME="${work}/config" XDG_CACHE_HOME="${work}/cache" XDG_RUNTIME_DIR="${work}/runtime")
mkdir -p "${work}/runtime" && chmod 700 "${work}/runtime"
[[ "$("${nodisplay[@]}" "${demo}" --version)" == "inventarios ${version}" ]] || fail "inventarios --version"
"${nodisplay[@]}" "${demo}" --help | grep -q -- "--screenshot" || fail "inventarios --help"
[[ "$("${root}/usr/bin/kwomd-scenario" --version)" == "kwomd-scenario ${version}" ]] || fail "kwomd-scenario --version"
[[ "$("${root}/usr/bin/kwomd-explain" --version)" == "kwomd-explain ${version}" ]] || fail "kwomd-explain --version"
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

cmake -DSOURCE_DIR="${src}/tests/consumer/project" -DWORK_DIR="${work}/consumer" -DPREFIX="${root}/usr" \
      -DGENERATOR="${generator}" -DC_COMPILER="${cc}" -DCXX_COMPILER="${cxx}" -DPKG_CONFIG="$(command -v pkg-config)" \
      -P "${src}/tests/consumer/run_consumer.cmake" || fail "the consumer did not build or run against the root"
echo "ok   the consumer against the packages"
rm -rf "${work}"
