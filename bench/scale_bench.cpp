// The tree code on generated catalogues of 10^2 to 10^6 nodes: the build's finishing
// steps, Collapse all, Expand all, a Find that misses and a Jump to the last node's text,
// per node, over a tree filled once; and the most heap that filling and passing over the
// tree holds, per node.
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

// The text list's row of the last node's text (0 before the list is made), and the
// first node that has that text, where a jump to it lands.
struct JumpTarget {
  std::int32_t row = 0;
  std::int32_t node = 0;
};
JumpTarget LastText(const tree::ProcedureData& data) {
  JumpTarget target;
  const auto n = data.QPRC.Records();
  if (n == 0) return target;
  const auto last = data.QPRC.At(n).TEXTO;
  for (std::int32_t i = 1; i <= n && target.node == 0; ++i) {
    if (data.QPRC.At(i).TEXTO == last) target.node = i;
  }
  for (std::int32_t i = 1; i <= data.QLIST.Records() && target.row == 0; ++i) {
    if (data.QLIST.At(i).TEXTO.View() == last.Clipped()) target.row = i;
  }
  return target;
}

// The tree code over the filled tree: the build's finishing steps (numbers, colours,
// the sorted distinct texts), Collapse all, Expand all, a Find from the top that misses,
// and a Jump to the text of the last node, which looks through the whole tree.
std::int32_t TreePass(tree::ProcedureData& data, std::int32_t jumpRow) {
  tree::FinishNodes(data);
  tree::CollapseAll(data);
  tree::ExpandAll(data);
  benchmark::DoNotOptimize(tree::Find(data, 0, tree::ListPlace{374, 73}));
  return tree::JumpToText(data, jumpRow).row;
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
    TreePass(data, 1);
    peak = heap.Peak();
  }
  const JumpTarget jump = LastText(data);
  if (data.QPRC.Records() != static_cast<std::int32_t>(count)) state.SkipWithError("not every node");
  for (std::int32_t i = 2; i <= data.QLIST.Records(); ++i) {
    if (!(data.QLIST.At(i - 1).TEXTO.View() < data.QLIST.At(i).TEXTO.View())) {
      state.SkipWithError("the text list is not strictly ascending");
      break;
    }
  }

  std::int32_t reached = 0;
  for (auto _ : state) {
    reached = TreePass(data, jump.row);
    benchmark::ClobberMemory();
  }
  if (jump.node == 0 || reached != jump.node) {
    state.SkipWithError("the jump did not reach the first node of the last node's text");
  }
  state.counters["peak_bytes_per_node"] = static_cast<double>(peak) / static_cast<double>(count);
  state.counters["distinct_texts"] = data.QLIST.Records();
  state.counters["record_bytes"] = sizeof(tree::NodeRecord);
}

}  // namespace

void RegisterScaleBenchmarks() {
  benchmark::RegisterBenchmark("scale", Scale)
      ->Arg(100)
      ->Arg(1000)
      ->Arg(10000)
      ->Arg(100000)
      ->Arg(1000000)
      ->UseRealTime()
      ->Unit(benchmark::kMicrosecond);
}

}  // namespace kw::bench
