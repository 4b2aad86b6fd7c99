#!/usr/bin/env bash
# The host explains the menu at each opening when the profile lets the quick search name
# withheld entries; those questions to the siblings are the host's, and the demo's trace
# of the module is the same with the setting on as with it off.
# Usage: withheld_trace_test.sh INVENTARIOS PROFILE
set -euo pipefail
app="$1"
profile="$2"
work="$(mktemp -d)"
trap 'rm -rf "${work}"' EXIT
export HOME="${work}/home" XDG_CONFIG_HOME="${work}/config" XDG_CACHE_HOME="${work}/cache"
export QT_QPA_PLATFORM=offscreen
for setting in on off; do
  python3 - "${profile}" "${work}/${setting}.json" "${setting}" <<'PY'
import json, sys
with open(sys.argv[1], encoding="utf-8") as f:
    p = json.load(f)
p.pop("show_withheld_names", None)
if sys.argv[3] == "on":
    p["show_withheld_names"] = True
with open(sys.argv[2], "w", encoding="utf-8") as f:
    json.dump(p, f)
PY
  timeout 60 "${app}" --profile "${work}/${setting}.json" --screenshot "${work}/${setting}.png" \
    --trace "${work}/${setting}.jsonl" 2>"${work}/${setting}.err" || { cat "${work}/${setting}.err"; exit 1; }
done
if ! cmp -s "${work}/on.jsonl" "${work}/off.jsonl"; then
  echo "FAIL: the trace differs with show_withheld_names on:"
  diff "${work}/off.jsonl" "${work}/on.jsonl" | head -20
  exit 1
fi
echo "the trace is the same with show_withheld_names on and off ($(wc -l <"${work}/on.jsonl") lines)"
