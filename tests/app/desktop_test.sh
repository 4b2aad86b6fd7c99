#!/usr/bin/env bash
# One check of desktop_checks.py against the demo on a desktop of its own: Xvfb, openbox,
# a session D-Bus with the accessibility bus, the demo started with accessibility on.
# Usage: desktop_test.sh INVENTARIOS PROFILE CHECK [VAR=VALUE...]
#   PROFILE: a profile file; "hide-button1" after it (as PROFILE:hide-button1) first hides
#   "Definidos por Usuario" by its right and names a previous procedure no node has.
#   VAR=VALUE: set for the session (X_SCREEN) and the demo (QT_SCALE_FACTOR).
# The checks are read by Debian's /usr/bin/python3, which has python3-pyatspi.
# Exits 77 (skipped) only where no X server can start.
set -uo pipefail
app="$1"
profile="$2"
check="$3"
shift 3
for setting in "$@"; do export "${setting}"; done
here="$(cd "$(dirname "$0")" && pwd)"
python=/usr/bin/python3
if ! "${python}" -c "import pyatspi" 2>/dev/null; then
  echo "FAIL: ${python} cannot import pyatspi (Debian: python3-pyatspi; ./scripts/install-deps.sh installs it)"
  exit 1
fi
source "${here}/x_session.sh"
x_session_start bus || exit $?
app_pid=""
cleanup() {
  [[ -n "${app_pid}" ]] && kill "${app_pid}" 2>/dev/null && wait "${app_pid}" 2>/dev/null
  x_session_stop
}
trap cleanup EXIT

variant=""
[[ "${profile}" == *:* ]] && { variant="${profile##*:}"; profile="${profile%:*}"; }
cp "${profile}" "${x_work}/profile.json"
if [[ "${variant}" == hide-button1 ]]; then
  "${python}" - "${x_work}/profile.json" <<'PY'
import json, sys
path = sys.argv[1]
with open(path, encoding="utf-8") as f:
    p = json.load(f)
p["answers"]["LEERSCC"] = {"?Button1": "1"}
p["globals"]["QOR:PROCESO"] = "Ninguno:Proc"
with open(path, "w", encoding="utf-8") as f:
    json.dump(p, f)
PY
fi
# "withheld": the group's right to "Generar Ayuda sobre..." refused and the names of
# withheld entries allowed; "withheld-off": the same refusal, the setting absent.
if [[ "${variant}" == withheld || "${variant}" == withheld-off ]]; then
  "${python}" - "${x_work}/profile.json" "${variant}" <<'PY'
import json, sys
path = sys.argv[1]
with open(path, encoding="utf-8") as f:
    p = json.load(f)
p["answers"]["O_VERIFI"] = {"default": 1, "by_procedure": {"YOG:GENAYUDA": 0}}
p.pop("show_withheld_names", None)
if sys.argv[2] == "withheld":
    p["show_withheld_names"] = True
with open(path, "w", encoding="utf-8") as f:
    json.dump(p, f)
PY
fi
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# The trace check reads what crosses the module's edge from the demo's trace (JSON Lines, UTF-8).
trace=()
if [[ "${check}" == trace || "${check}" == quick_click || "${check}" == withheld || "${check}" == explain_untraced ]]; then
  export DEMO_TRACE="${x_work}/trace.jsonl"
  trace=(--trace "${DEMO_TRACE}")
fi
"${app}" --profile "${x_work}/profile.json" "${trace[@]}" >"${x_work}/app.log" 2>&1 &
app_pid=$!
"${python}" "${here}/desktop_checks.py" "${check}"
status=$?
if [[ ${status} -ne 0 ]]; then
  echo "--- the demo's output:"
  sed -n 1,40p "${x_work}/app.log"
fi
[[ ${status} -eq 0 ]] && echo "desktop ${check}: passed"
exit ${status}
