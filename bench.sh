#!/usr/bin/env bash
# Builds the release preset with the benchmarks and prints every figure, one line each:
#   NAME: VALUE UNIT (ratio R vs BASELINE)
# Each figure is measured beside its baseline in the same run, so the ratios hold on a
# busy machine; the absolute values do not.
# Usage: ./bench.sh [Google Benchmark arguments...]
#   KWOMD_BENCH_BUILD_DIR  build directory (default build/release)
#   KWOMD_BENCH_RUNS       runs of each program in each round of the start-up figure (default 15)
#   KWOMD_BENCH_ROUNDS     rounds in a row of the start-up figure (default 3)
# What each figure times and why its baseline is the right one: bench/README.md.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh bench

build="${KWOMD_BENCH_BUILD_DIR:-build/release}"
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset release -B "${build}" -DKWOMD_BUILD_BENCH=ON -DKWOMD_BUILD_TESTS=OFF >/dev/null
targets=(kwomd_bench)
for t in inventarios inventarios_generated kwomd_qt_bench kwomd_quick_search_bench kwomd_plain_tree kwomd_first_paint_probe kwomd_startup; do
  if cmake --build "${build}" --target help | grep -q "^${t}:"; then targets+=("${t}"); fi
done
cmake --build "${build}" -j "${jobs}" --target "${targets[@]}" >/dev/null

tmp=$(mktemp -d)
trap 'rm -rf "${tmp}"' EXIT

# The ratios hold on a busy machine; the load says how busy it was.
load() { cut -d' ' -f1-3 /proc/loadavg 2>/dev/null || echo unknown; }
echo "machine: $(nproc 2>/dev/null || echo '?') cores, load average $(load) at the start"

status=0
"${build}/bench/kwomd_bench" "$@" || status=1

if [[ -x "${build}/bench/kwomd_qt_bench" ]]; then
  QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-${tmp}}" \
    "${build}/bench/kwomd_qt_bench" 2>/dev/null || status=1
else
  echo "menu opened in a running host, view at scale, Expand All, find entry: not measured (Qt 6 was not built)"
fi

if [[ -x "${build}/bench/kwomd_quick_search_bench" ]]; then
  "${build}/bench/kwomd_quick_search_bench" || status=1
else
  echo "quick search: not measured (Qt 6 was not built)"
fi

if [[ -x "${build}/bin/inventarios" && -x "${build}/bench/kwomd_startup" ]]; then
  QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-${tmp}}" \
  XDG_CONFIG_HOME="${tmp}/config" XDG_CACHE_HOME="${tmp}/cache" \
    "${build}/bench/kwomd_startup" --probe "${build}/bench/libkwomd_first_paint_probe.so" \
      --runs "${KWOMD_BENCH_RUNS:-15}" --rounds "${KWOMD_BENCH_ROUNDS:-3}" \
      --demo "${build}/bin/inventarios" --profile app/demo-profile.json --screenshot "${tmp}/menu.png" \
      --plain "${build}/bench/kwomd_plain_tree" 2>/dev/null || status=1
else
  echo "demo, start to first painted frame: not measured (the demo or Qt 6 was not built)"
fi

# The same demo built with a generated catalogue of 10^5 nodes; its memory is printed
# beside no goal (bench/README.md says why).
if [[ -x "${build}/bench/inventarios_generated" && -x "${build}/bench/kwomd_startup" ]]; then
  QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-${tmp}}" \
  XDG_CONFIG_HOME="${tmp}/config" XDG_CACHE_HOME="${tmp}/cache" \
    "${build}/bench/kwomd_startup" --probe "${build}/bench/libkwomd_first_paint_probe.so" \
      --runs "${KWOMD_BENCH_RUNS:-15}" --rounds "${KWOMD_BENCH_ROUNDS:-3}" \
      --what "the demo's with 10^5 nodes" --memory-goal 0 \
      --demo "${build}/bench/inventarios_generated" --profile app/demo-profile.json --screenshot "${tmp}/menu.png" \
      --plain "${build}/bench/kwomd_plain_tree" 2>/dev/null || status=1
else
  echo "demo with 10^5 nodes, start to first painted frame: not measured (the demo or Qt 6 was not built)"
fi
echo "machine: load average $(load) at the end"
exit "${status}"
