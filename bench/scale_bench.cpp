// The tree code on generated catalogues of 10^2 to 10^6 nodes: the build's finishing
// steps, Collapse all, Expand all, a Find that misses and a Jump to the last node's text,
// per node, over a tree filled once, the sizes timed in turn round after round; and the
// most heap that filling and passing over the tree holds, per node.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.hpp"
#include "runtime/threads.hpp"
#include "tree/navigation.hpp"
#include "tree/tree_builder.hpp"

namespace kw::bench {
namespace {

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

// One catalogue size: its tree filled once, the heap that filling and a first pass held.
struct SizeCase {
  std::size_t count = 0;
  std::vector<std::string> storage;
  std::unique_ptr<tree::ProcedureData> data = std::make_unique<tree::ProcedureData>();
  JumpTarget jump;
  std::size_t peak = 0;
  int passes = 1;               // per sample, so that each sample of each size takes about as long
  std::vector<double> perNode;  // ns per node, one per round
};

bool Prepare(SizeCase& c, std::string& error) {
  const auto source = GeneratedNodes(c.count, c.storage);
  auto& data = *c.data;
  data.loc.FIND = "Inventario de Herramientas";
  {
    // The most heap held at once while the tree is filled and passed over, from empty queues.
    HeapCount heap;
    FillNodes(data, source);
    TreePass(data, 1);
    c.peak = heap.Peak();
  }
  c.jump = LastText(data);
  if (data.QPRC.Records() != static_cast<std::int32_t>(c.count)) error = "not every node";
  for (std::int32_t i = 2; error.empty() && i <= data.QLIST.Records(); ++i) {
    if (!(data.QLIST.At(i - 1).TEXTO.View() < data.QLIST.At(i).TEXTO.View())) {
      error = "the text list is not strictly ascending";
    }
  }
  if (error.empty() && (c.jump.node == 0 || TreePass(data, c.jump.row) != c.jump.node)) {
    error = "the jump did not reach the first node of the last node's text";
  }
  c.passes = static_cast<int>(std::max<std::size_t>(1, 100000 / c.count));
  return error.empty();
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

bool ScaleFigures(int rounds) {
  std::vector<SizeCase> cases;
  for (const std::size_t n : {100UL, 1000UL, 10000UL, 100000UL, 1000000UL}) {
    cases.emplace_back();
    cases.back().count = n;
  }
  for (auto& c : cases) {
    std::string error;
    if (!Prepare(c, error)) {
      std::printf("scale, %zu nodes: error: %s\n", c.count, error.c_str());
      return false;
    }
  }
  // Every round times every size once, each round starting at another size, so that each
  // size's figure is taken among the others' and its ratio to the smallest comes from the
  // same moments of the machine's load.
  std::vector<std::vector<double>> ratios(cases.size());
  for (int r = 0; r < rounds + 1; ++r) {  // the first round warms up
    std::vector<double> round(cases.size());
    for (std::size_t k = 0; k < cases.size(); ++k) {
      auto& c = cases[(k + static_cast<std::size_t>(r)) % cases.size()];
      const auto t0 = std::chrono::steady_clock::now();
      std::int32_t reached = 0;
      for (int p = 0; p < c.passes; ++p) {
        reached = TreePass(*c.data, c.jump.row);
        benchmark::ClobberMemory();
      }
      const auto ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
      benchmark::DoNotOptimize(reached);
      round[static_cast<std::size_t>(&c - cases.data())] = ns / c.passes / static_cast<double>(c.count);
    }
    if (r == 0) continue;
    for (std::size_t i = 0; i < cases.size(); ++i) {
      cases[i].perNode.push_back(round[i]);
      ratios[i].push_back(round[i] / round[0]);
    }
  }
  bool held = true;
  double worst = 0;
  double heapWorst = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    const double ratio = Median(ratios[i]);
    // 10^6 nodes show where the curve goes; the goals reach to 10^5.
    if (c.count <= 100000) worst = std::max(worst, ratio);
    std::printf("scale, %zu nodes: %.1f ns/node (ratio %.2f vs 100 nodes in the same rounds, median of %d) [%s]\n",
                c.count, Median(c.perNode), ratio, rounds, LoadNow().c_str());
    const double record = sizeof(tree::NodeRecord);
    const double peak = static_cast<double>(c.peak) / static_cast<double>(c.count);
    if (c.count <= 100000) heapWorst = std::max(heapWorst, peak / record);
    std::printf("scale, %zu nodes, peak heap: %.0f bytes/node (ratio %.2f vs the %.0f-byte node record)\n", c.count,
                peak, peak / record, record);
  }
  held = worst <= 1.5;
  std::printf("goal, time per node flat within 1.5 times from 100 to 100000 nodes: %s\n", held ? "held" : "missed");
  const bool heapHeld = heapWorst <= 1.2;
  std::printf("goal, peak heap per node at most 1.2 times the node record, 100 to 100000 nodes: %s\n",
              heapHeld ? "held" : "missed");
  return held && heapHeld;
}

}  // namespace kw::bench
