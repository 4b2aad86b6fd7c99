// The tree code on generated catalogues of 10^2 to 10^5 nodes: filling the tree, the
// build's finishing steps, Collapse all, Expand all and a Find that misses, per node, and
// the most heap that one such pass holds, per node.
#include <benchmark/benchmark.h>

#include "bench_support.hpp"
#include "menu/menu_window.hpp"
#include "runtime/threads.hpp"
#include "tree/menu_fields.hpp"
#include "tree/navigation.hpp"
#include "tree/tree_builder.hpp"

namespace kw::bench {
namespace {

void OnePass(tree::ProcedureData& data, const std::vector<SourceNode>& source) {
  auto& qprc = data.QPRC;
  auto& node = qprc.Buffer();
  qprc.Free();
  node.MODULO = "Inventarios";
  for (const auto& s : source) {
    node.TEXTO = s.text;
    node.LEVEL = s.level;
    node.PROCEDIMIENTO = "KWOC1:BRWMVI";
    node.PROCESO = "Kwomd";
    qprc.Add();
  }
  tree::FinishNodes(data);
  tree::CollapseAll(data);
  tree::ExpandAll(data);
  data.window->Select(+tree::MenuField::List1, 0);
  tree::Find(data);
}

void Scale(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  std::vector<std::string> storage;
  const auto source = GeneratedNodes(count, storage);
  tree::ProcedureData data;
  data.window = menu::PrepareMenuWindow(data);
  data.loc.FIND = "Inventario de Herramientas";

  // One pass first, for the memory figure: the most heap held above what was in use.
  data.QPRC.Free();
  data.QLIST.Free();
  std::size_t peak = 0;
  {
    HeapCount count;
    OnePass(data, source);
    peak = count.Peak();
  }
  if (data.QPRC.Records() != static_cast<std::int32_t>(count)) state.SkipWithError("not every node");

  for (auto _ : state) {
    OnePass(data, source);
    benchmark::ClobberMemory();
  }
  state.counters["peak_bytes_per_node"] = static_cast<double>(peak) / static_cast<double>(count);
  state.counters["distinct_texts"] = data.QLIST.Records();
}

}  // namespace

void RegisterScaleBenchmarks() {
  benchmark::RegisterBenchmark("scale", Scale)
      ->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)
      ->UseRealTime()->Unit(benchmark::kMicrosecond);
}

}  // namespace kw::bench
