// The tree code on generated catalogues of 10^2 to 10^5 nodes: the build's finishing
// steps, Collapse all, Expand all and a Find that misses, per node, over a tree filled
// once; and the most heap that filling and passing over the tree holds, per node.
#include <benchmark/benchmark.h>

#include "bench_support.hpp"
#include "runtime/threads.hpp"
#include "tree/navigation.hpp"
#include "tree/tree_builder.hpp"

namespace kw::bench {
namespace {

// Fills the tree as the build does: one node per catalogue entry, each appended from the
// buffer, the queue sized first.
void Fill(tree::ProcedureData& data, const std::vector<SourceNode>& source) {
  auto& qprc = data.QPRC;
  auto& node = qprc.Buffer();
  qprc.Free();
  qprc.Reserve(static_cast<std::int32_t>(source.size()));
  node.MODULO = "Inventarios";
  for (const auto& s : source) {
    node.TEXTO = s.text;
    node.LEVEL = s.level;
    node.PROCEDIMIENTO = "KWOC1:BRWMVI";
    node.PROCESO = "Kwomd";
    qprc.Add();
  }
}

// The tree code over the filled tree: the build's finishing steps (numbers, colours,
// the sorted distinct texts), Collapse all, Expand all and a Find from the top that misses.
void TreePass(tree::ProcedureData& data) {
  tree::FinishNodes(data);
  tree::CollapseAll(data);
  tree::ExpandAll(data);
  benchmark::DoNotOptimize(tree::Find(data, 0, tree::ListPlace{374, 73}));
}

void Scale(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  std::vector<std::string> storage;
  const auto source = GeneratedNodes(count, storage);
  tree::ProcedureData data;
  data.loc.FIND = "Inventario de Herramientas";

  // The memory figure: the most heap held at once while the tree is filled and passed
  // over, from empty queues.
  std::size_t peak = 0;
  {
    HeapCount heap;
    Fill(data, source);
    TreePass(data);
    peak = heap.Peak();
  }
  if (data.QPRC.Records() != static_cast<std::int32_t>(count)) state.SkipWithError("not every node");
  for (std::int32_t i = 2; i <= data.QLIST.Records(); ++i) {
    if (!(data.QLIST.At(i - 1).TEXTO.View() < data.QLIST.At(i).TEXTO.View())) {
      state.SkipWithError("the text list is not strictly ascending");
      break;
    }
  }

  for (auto _ : state) {
    TreePass(data);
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
