#!/usr/bin/env bash
# Builds the libFuzzer targets (the "fuzz" preset: clang with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each one for a bounded time over its seeds.
# Usage: scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]
#   scripts/fuzz.sh          CI's short run, 20 s per target
#   scripts/fuzz.sh 600      a longer run, 10 minutes per target
# The targets run in parallel, at most one per processor (FUZZ_JOBS=N for N at a time).
# Prints how many inputs each target ran. The corpus grows in build/fuzz/corpus/<target>
# (the seeds in fuzz/corpus/<target> stay as they are); a crash's input is kept in
# build/fuzz/crashes/<target>/ and the script fails. Copy it to fuzz/regressions/<target>/
# so that every build's tests replay it.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-20}"
shift || true
if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ is missing; nothing fuzzed" >&2
  exit 1
fi

jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset fuzz >/dev/null
if ! log=$(cmake --build --preset fuzz -j "${jobs}" 2>&1); then
  printf '%s\n' "${log}" | grep -v '^\[' | tail -40 >&2
  echo "fuzz: the fuzz targets did not build" >&2
  exit 1
fi

targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  for t in build/fuzz/fuzz/fuzz_*; do [[ -x "$t" ]] && targets+=("$(basename "$t")"); done
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:halt_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

# One target's run; its exit status goes to build/fuzz/<target>.status.
run_target() {
  local target="$1"
  local corpus="build/fuzz/corpus/${target}"
  local crashes="build/fuzz/crashes/${target}"
  local status=0
  mkdir -p "${corpus}" "${crashes}"
  "build/fuzz/fuzz/${target}" -max_total_time="${seconds}" -print_final_stats=1 -timeout=10 \
    -rss_limit_mb=2048 -artifact_prefix="${crashes}/" "${corpus}" "fuzz/corpus/${target}" \
    >"build/fuzz/${target}.log" 2>&1 || status=$?
  echo "${status}" >"build/fuzz/${target}.status"
}

# The targets run side by side, as many at a time as there are processors (FUZZ_JOBS to
# say otherwise); each has its own log, and the results are told in the targets' order.
parallel="${FUZZ_JOBS:-${jobs}}"
[[ "${parallel}" =~ ^[1-9][0-9]*$ ]] || parallel=1
echo "fuzz: ${#targets[@]} targets, ${seconds} s each, ${parallel} at a time"
for target in "${targets[@]}"; do
  rm -f "build/fuzz/${target}.status"
  while [[ $(jobs -rp | wc -l) -ge ${parallel} ]]; do wait -n || true; done
  run_target "${target}" &
done
wait || true

failed=()
for target in "${targets[@]}"; do
  log="build/fuzz/${target}.log"
  status=$(cat "build/fuzz/${target}.status" 2>/dev/null || echo "?")
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "${log}" 2>/dev/null | grep -o '[0-9]*$' | tail -1 || true)
  if [[ "${status}" == 0 ]]; then
    echo "fuzz: ${target}: ${runs:-?} inputs in ${seconds} s, no fault"
  else
    echo "fuzz: ${target}: FAULT after ${runs:-?} inputs (exit ${status}); see ${log} and build/fuzz/crashes/${target}/"
    tail -40 "${log}" 2>/dev/null | sed "s/^/  ${target}: /" || true
    failed+=("${target}")
  fi
done

if [[ ${#failed[@]} -gt 0 ]]; then
  echo "fuzz: faults in: ${failed[*]}"
  exit 1
fi
echo "fuzz: ${#targets[@]} targets, no fault"
