// Runs every benchmark with its repetitions interleaved, then prints one line per figure:
//   NAME: VALUE UNIT (ratio R vs BASELINE)
// from the median of the repetitions, the ratio read beside a baseline of the same run.
// Extra arguments go to Google Benchmark (--benchmark_filter=..., --benchmark_repetitions=N).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench_support.hpp"
#include "module/module_frame.hpp"
#include "runtime/threads.hpp"
#include "usercontext/siblings.hpp"

namespace kw::bench {
void RegisterMenuBenchmarks();
void EndMenuBenchmarks();
bool ScaleFigures(int rounds);

namespace {

// Gathers what the repetitions of one benchmark reported. A non-empty error outweighs the times,
// even when other repetitions succeeded.
struct Result {
  std::vector<double> times;  // per iteration, in the run's unit
  std::map<std::string, double> counters;
  std::string error;
  std::string unit;
};

class Collector : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      // With repetitions the library also reports aggregates such as mean and standard deviation;
      // taken in here, they would distort the median.
      if (run.run_type != Run::RT_Iteration) continue;
      // Built from the function name and arguments alone, since the full run name also carries
      // suffixes such as "/real_time" and would not match the plain names looked up in main.
      std::string key = run.run_name.function_name;
      if (!run.run_name.args.empty()) key += "/" + run.run_name.args;
      auto& r = results[key];
      if (run.error_occurred) {
        r.error = run.error_message;
        continue;
      }
      r.times.push_back(run.GetAdjustedRealTime());
      r.unit = benchmark::GetTimeUnitString(run.time_unit);
      // Counters are overwritten, so the last repetition's value stays, while times accumulate.
      for (const auto& [name, counter] : run.counters) r.counters[name] = counter.value;
    }
  }
  std::map<std::string, Result> results;
};

// Takes a copy, so sorting leaves the stored order alone. Seven values give the fourth smallest,
// four give the mean of the second and third, none gives 0.
double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Null when the benchmark was filtered out, failed or left no times; only a failure is printed.
// The pointer leads into the collector's map and must not outlive it.
const Result* Find(const Collector& c, const std::string& key) {
  const auto it = c.results.find(key);
  if (it == c.results.end()) return nullptr;
  if (!it->second.error.empty()) {
    std::printf("%s: error: %s\n", key.c_str(), it->second.error.c_str());
    return nullptr;
  }
  return it->second.times.empty() ? nullptr : &it->second;
}

}  // namespace
}  // namespace kw::bench

int main(int argc, char** argv) {
  using namespace kw::bench;
  // This thread plays the host's main thread, to which the menu reports that it opened.
  kw::threads::AdoptMainThread();
  kw::module::ModuleStart();
  QuietSiblings siblings;
  kw::usercontext::InstallSiblings(&siblings);

  // The defaults come first so that the same flag given on the command line, parsed later,
  // overrides them.
  std::vector<std::string> args = {argv[0], "--benchmark_repetitions=7", "--benchmark_enable_random_interleaving=true"};
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  // These pointers lead into the strings of args, which must not grow or change from here on.
  std::vector<char*> raw;
  for (auto& a : args) raw.push_back(a.data());
  int rawCount = static_cast<int>(raw.size());
  benchmark::Initialize(&rawCount, raw.data());

  RegisterMenuBenchmarks();
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);

  bool goalsHeld = true;
  // Medians of 30 and 12 print a ratio of 2.50. A missing side prints no figure and returns 0,
  // which the goal below must not take for a fast run.
  const auto pair = [&](const char* label, const std::string& key, const char* baselineLabel) {
    const auto* subject = Find(collector, key);
    const auto* baseline = Find(collector, key + "_baseline");
    if (!subject || !baseline) return 0.0;
    const double s = Median(subject->times);
    const double b = Median(baseline->times);
    std::printf("%s: %.3f %s (ratio %.2f vs %s) [%s]\n", label, s, subject->unit.c_str(), s / b, baselineLabel,
                LoadNow().c_str());
    return s / b;
  };
  const char* copySort = "copy of the 91 texts and levels into a vector, distinct texts sorted";
  const double openRatio = pair("menu open and close", "open_close", copySort);
  pair("build the tree", "build_tree", copySort);
  pair("collapse all", "collapse_all", "the same on a plain vector");
  pair("expand all", "expand_all", "the same on a plain vector");
  pair("find, hit at the last row", "find_last_row", "upper-case substring scan of a plain vector");
  pair("find, miss", "find_miss", "upper-case substring scan of a plain vector");
  pair("jump to text", "jump_to_text", "levels made positive and a text lookup on a plain vector");

  if (const auto* open = Find(collector, "open_close")) {
    const double us = Median(open->times);
    // A median of 30 us at ratio 3.0 holds; 30 us at 4.5 misses, as does ratio 0, the sign of no
    // baseline. The limit of 50 relies on the benchmark being registered in microseconds.
    const bool held = openRatio > 0 && openRatio <= 4.0 && us < 50.0;
    goalsHeld = goalsHeld && held;
    std::printf("goal, open and close within 4 times the baseline and under 50 us: %s\n", held ? "held" : "missed");
  }
  // The call stands on the left of && so that it runs even after a missed goal.
  goalsHeld = ScaleFigures(15) && goalsHeld;

  // The menu thread ends before the siblings and the module it ran with are taken down.
  EndMenuBenchmarks();
  kw::usercontext::InstallSiblings(nullptr);
  kw::module::ModuleEnd();
  benchmark::Shutdown();
  return goalsHeld ? 0 : 1;
}
