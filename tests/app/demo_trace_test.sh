#!/usr/bin/env bash
# The demo's command line and its trace, offscreen (--screenshot: the menu opens, is
# drawn and closes): file names that are not UTF-8 reach the file system byte for byte
# under any locale, in the demo and in kwomd-explain; the trace holds what the scenario
# runner's holds (the outside calls, the return of KWOMD:TREEAPP), not the host's own
# notifications; a trace that cannot be written (a full device, a FIFO whose reader went
# away) is said once on stderr and the demo goes on to its end.
# Usage: demo_trace_test.sh INVENTARIOS KWOMD-EXPLAIN PROFILE
set -uo pipefail
app="$1"
explain="$2"
profile="$3"
work=$(mktemp -d)
trap 'rm -rf "${work}"' EXIT
mkdir -m 0700 "${work}/home" "${work}/runtime"
export HOME="${work}/home" XDG_CONFIG_HOME="${work}/home/config" XDG_CACHE_HOME="${work}/home/cache"
export XDG_RUNTIME_DIR="${work}/runtime" QT_QPA_PLATFORM=offscreen
failed=0
fail() { echo "FAIL: $*"; [[ -s "${work}/err" ]] && sed -n 1,10p "${work}/err"; failed=1; }

# A Latin-1 "Ñ" (one byte, 0xD1): not valid UTF-8.
n=$(printf '\321')
folder="${work}/carpeta-${n}"
mkdir "${folder}"
cp "${profile}" "${folder}/perfil-${n}.json"

cp "${profile}" "${work}/perfil.json"

# Runs the demo on a plainly named profile to a screenshot; stderr to ${work}/err.
demo() { timeout 60 "${app}" --profile "${work}/perfil.json" --screenshot "${work}/shot.png" "$@" 2>"${work}/err"; }
# The demo's own lines on stderr (Qt's are not ours to count).
own_lines() { grep -c '^inventarios: ' "${work}/err"; }

for locale in C C.UTF-8; do
  rm -f "${work}/traza-${n}.jsonl" "${work}/shot-${n}.png"
  LC_ALL=${locale} timeout 60 "${app}" --profile "${folder}/perfil-${n}.json" --trace "${work}/traza-${n}.jsonl" \
    --screenshot "${work}/shot-${n}.png" 2>"${work}/err"
  rc=$?
  [[ ${rc} -eq 0 ]] || fail "LC_ALL=${locale}: a profile named in Latin-1 ended the demo with ${rc}"
  [[ -s "${work}/traza-${n}.jsonl" ]] || fail "LC_ALL=${locale}: the trace did not go to the name given"
  [[ -s "${work}/shot-${n}.png" ]] || fail "LC_ALL=${locale}: the screenshot did not go to the name given"
  LC_ALL=${locale} "${explain}" --profile "${folder}/perfil-${n}.json" >/dev/null 2>"${work}/err" ||
    fail "LC_ALL=${locale}: kwomd-explain could not open the profile"
done

# One trace format, one content: what the runner traces of an opening and a close.
trace="${work}/trace.jsonl"
demo --trace "${trace}" || fail "the traced run ended with $?"
for want in '"op":"O_VERIFI","args":["DEMO","INVENTARIOS","Kwomd:TreeApp"],"result":1' \
            '"op":"LEERSPR"' '"op":"LEERVSV"' '"op":"QEPC1:WINSLCBDG"' '"op":"WX55:INIT","args":["host","host"]' \
            '"op":"SetErrors"' '{"ev":"global","name":"QOR:PROCESO","value":"Kwomd:TreeApp"}' '{"ev":"returned","response":'; do
  grep -qF -- "${want}" "${trace}" || fail "the demo's trace has no line with ${want}"
done
grep -q '"ev":"global","name":"GLO:BODEGA"' "${trace}" && fail "the warehouse selector's own write was traced as the module's"
grep -q '"ev":"notify","code":100[01]' "${trace}" && fail "the host's own notifications reached the trace"

# A full device: one line, tracing stops, the demo ends as it would have.
demo --trace /dev/full
rc=$?
[[ ${rc} -eq 0 ]] || fail "--trace /dev/full ended the demo with ${rc}"
[[ -s "${work}/shot.png" ]] || fail "--trace /dev/full: no screenshot"
[[ $(own_lines) -eq 1 ]] && grep -q '^inventarios: /dev/full: the trace cannot be written (No space left on device); tracing stops$' "${work}/err" ||
  fail "--trace /dev/full did not say so once"

# A FIFO whose reader reads the first lines and goes away: no SIGPIPE, one line.
rm -f "${work}/shot.png"
mkfifo "${work}/fifo"
demo --trace "${work}/fifo" &
pid=$!
timeout 60 head -n 1 "${work}/fifo" >"${work}/first"
wait "${pid}"
rc=$?
[[ ${rc} -eq 0 ]] || fail "a trace reader that went away ended the demo with ${rc}"
[[ -s "${work}/first" && -s "${work}/shot.png" ]] || fail "the FIFO's reader got nothing, or the demo did not go on"
[[ $(own_lines) -eq 1 ]] && grep -q 'fifo: the trace cannot be written (Broken pipe); tracing stops$' "${work}/err" ||
  fail "a trace reader that went away was not said once"

[[ ${failed} -eq 0 ]] && echo "demo trace: passed"
exit ${failed}
