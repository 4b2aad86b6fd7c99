// Opening and closing the menu, and each tree operation per call, each beside the least
// work of the same kind on a plain vector. Registered in pairs; main.cpp reads the ratios.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>

#include "bench_support.hpp"
#include "menu/opening.hpp"
#include "menu/tree_app.hpp"
#include "runtime/latin1.hpp"
#include "runtime/threads.hpp"
#include "tree/navigation.hpp"
#include "tree/tree_builder.hpp"

namespace kw::bench {
namespace {

// Takes whatever this thread's queue holds: the events a menu posts to its own window
// and the host's notifications.
void DrainQueue() {
  auto& queue = threads::Queue();
  while (queue.TryTake()) queue.Done();
}

// A run-time thread started once, on which the menu opens and closes as on a host's
// thread; the benchmark loop runs there so that thread creation stays out of the figure.
class MenuThread {
 public:
  MenuThread() {
    number_ = threads::Start(
        [this](const std::optional<std::string>&) {
          auto& queue = threads::Queue();
          while (!stop_) {
            Event event = queue.Wait();
            if (auto* call = std::get_if<ThreadCall>(&event)) call->run();
            queue.Done();
          }
        },
        1 << 20);
  }
  ~MenuThread() {
    RunHere([this] { stop_ = true; });
    static_cast<void>(threads::WaitEnded(number_, std::chrono::seconds(10)));  // a thread that will not end is left
  }
  void RunHere(std::function<void()> call) {
    static_cast<void>(threads::RunOn(number_, std::move(call), std::chrono::hours(1)));
  }

 private:
  ThreadNumber number_ = 0;
  bool stop_ = false;  // written and read on the menu thread only
};

// Made on first use and ended by EndMenuBenchmarks, while the calling thread's run-time
// record lives: a static ended at exit would outlive it.
std::unique_ptr<MenuThread>& MenuThreadSlot() {
  static std::unique_ptr<MenuThread> thread;
  return thread;
}

MenuThread& TheMenuThread() {
  auto& thread = MenuThreadSlot();
  if (!thread) thread = std::make_unique<MenuThread>();
  return *thread;
}

void OpenAndClose(benchmark::State& state) {
  TheMenuThread().RunHere([&] {
    for (auto _ : state) {
      threads::Queue().Post(UserAction{user::Close{}});
      KWOMD::TREEAPP();
    }
  });
  DrainQueue();  // the "opened" notifications to this, the host's, thread
}

void CopyAndSort(benchmark::State& state) {
  for (auto _ : state) {
    auto nodes = CopyNodes(CatalogueNodes());
    auto texts = SortedDistinctTexts(nodes);
    benchmark::DoNotOptimize(texts.data());
    benchmark::ClobberMemory();
  }
}

void CopyAndSortOnMenuThread(benchmark::State& state) {
  TheMenuThread().RunHere([&] { CopyAndSort(state); });
}

// A built tree, as the menu holds it while it is open.
struct OpenTree {
  tree::ProcedureData data;
  std::vector<PlainNode> plain;
  OpenTree() {
    tree::BuildTree(data, {menu::SwitchText(), menu::MayRun});
    tree::CollapseAll(data);
    plain = CopyNodes(CatalogueNodes());
    PlainCollapseAll(plain);
    DrainQueue();
  }
  ~OpenTree() { DrainQueue(); }
};

void BuildTree(benchmark::State& state) {
  OpenTree tree;
  for (auto _ : state) {
    tree.data.QPRC.Free();
    tree::BuildTree(tree.data, {menu::SwitchText(), menu::MayRun});
    benchmark::ClobberMemory();
  }
  if (tree.data.QPRC.Records() != 91 || tree.data.QLIST.Records() != 78) state.SkipWithError("not the whole tree");
}

void CollapseAll(benchmark::State& state) {
  OpenTree tree;
  for (auto _ : state) {
    tree::CollapseAll(tree.data);
    benchmark::ClobberMemory();
  }
}

void PlainCollapse(benchmark::State& state) {
  OpenTree tree;
  for (auto _ : state) {
    PlainCollapseAll(tree.plain);
    benchmark::ClobberMemory();
  }
}

void ExpandAll(benchmark::State& state) {
  OpenTree tree;
  for (auto _ : state) {
    tree::ExpandAll(tree.data);
    benchmark::ClobberMemory();
  }
}

void PlainExpand(benchmark::State& state) {
  OpenTree tree;
  for (auto _ : state) {
    PlainExpandAll(tree.plain);
    benchmark::ClobberMemory();
  }
}

constexpr std::string_view kMissing = "Inventario de Herramientas";

// Find from no selection, so that it looks at every row up to the hit or the end; a miss
// returns the prompt's text.
void FindRun(benchmark::State& state, std::string_view text) {
  OpenTree tree;
  tree.data.loc.FIND = text;
  tree::FindResult result;
  for (auto _ : state) {
    result = tree::Find(tree.data, 0, tree::ListPlace{374, 73});
    benchmark::DoNotOptimize(result);
  }
  if (text != kMissing && result.row != tree.data.QPRC.Records()) {
    state.SkipWithError("the hit is not the last row");
  }
}

void PlainFindRun(benchmark::State& state, std::string_view text) {
  OpenTree tree;
  std::size_t at = 0;
  for (auto _ : state) {
    const std::string needle = Upper(std::string(text));
    at = PlainFind(tree.plain, needle, 1);
    benchmark::DoNotOptimize(at);
  }
  if (text != kMissing && at != tree.plain.size()) state.SkipWithError("the hit is not the last row");
}

std::string_view LastText() { return CatalogueNodes().back().text; }

void FindLastRow(benchmark::State& state) { FindRun(state, LastText()); }
void FindMiss(benchmark::State& state) { FindRun(state, kMissing); }
void PlainFindLastRow(benchmark::State& state) { PlainFindRun(state, LastText()); }
void PlainFindMiss(benchmark::State& state) { PlainFindRun(state, kMissing); }

// Jump to the text of the last node, so that the lookup runs the whole tree.
void JumpToText(benchmark::State& state) {
  OpenTree tree;
  auto& qlist = tree.data.QLIST;
  const auto wanted = qlist.GetFirst([](const tree::TextRecord& r) { return r.TEXTO == LastText(); });
  tree::JumpResult result;
  for (auto _ : state) {
    result = tree::JumpToText(tree.data, wanted);
    benchmark::ClobberMemory();
  }
  if (result.row != tree.data.QPRC.Records()) {
    state.SkipWithError("the jump did not reach the last row");
  }
}

void PlainJump(benchmark::State& state) {
  OpenTree tree;
  const auto texts = SortedDistinctTexts(tree.plain);
  const auto row = static_cast<std::size_t>(std::find(texts.begin(), texts.end(), LastText()) - texts.begin());
  for (auto _ : state) {
    PlainExpandAll(tree.plain);
    auto at = PlainFirstWithText(tree.plain, texts[row]);
    benchmark::DoNotOptimize(at);
  }
}

}  // namespace

void EndMenuBenchmarks() { MenuThreadSlot().reset(); }

void RegisterMenuBenchmarks() {
  const auto add = [](const char* name, void (*fn)(benchmark::State&)) {
    benchmark::RegisterBenchmark(name, fn)->UseRealTime()->Unit(benchmark::kMicrosecond);
  };
  add("open_close", OpenAndClose);
  add("open_close_baseline", CopyAndSortOnMenuThread);
  add("build_tree", BuildTree);
  add("build_tree_baseline", CopyAndSort);
  add("collapse_all", CollapseAll);
  add("collapse_all_baseline", PlainCollapse);
  add("expand_all", ExpandAll);
  add("expand_all_baseline", PlainExpand);
  add("find_last_row", FindLastRow);
  add("find_last_row_baseline", PlainFindLastRow);
  add("find_miss", FindMiss);
  add("find_miss_baseline", PlainFindMiss);
  add("jump_to_text", JumpToText);
  add("jump_to_text_baseline", PlainJump);
}

}  // namespace kw::bench
