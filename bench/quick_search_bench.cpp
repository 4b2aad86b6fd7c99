// Quick search at scale: the ranked results for one keystroke over the generated trees
// of 10^4 and 10^5 rows, beside a plain upper-case substring scan of the same rows, in
// the same run and in turn. Goal: within 3x that scan, and growing no faster than the
// rows (10x the rows, at most about 10x the time).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_support.hpp"
#include "qtview/quick_search.hpp"
#include "runtime/latin1.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The plain scan: every row's text in upper case, searched for the needle.
std::size_t PlainScan(const std::vector<std::string>& texts, const std::string& upperNeedle) {
  std::size_t hits = 0;
  std::string hay;
  for (const auto& t : texts) {
    hay.assign(t);
    for (char& c : hay) c = kw::UpperLatin1(c);
    if (hay.find(upperNeedle) != std::string::npos) ++hits;
  }
  return hits;
}

}  // namespace

int main() {
  constexpr int kRuns = 15;
  // One keystroke: the query as it stands after the user typed its last letter.
  const std::string query = "mov inv";
  const std::string needle = "MOV";
  double perRow[2] = {0, 0};
  bool held = true;
  int n = 0;
  for (const std::size_t size : {std::size_t{10000}, std::size_t{100000}}) {
    std::vector<std::string> storage;
    const auto nodes = kw::bench::GeneratedNodes(size, storage);
    std::vector<kw::ListRow> rows(nodes.size());
    std::vector<std::string> texts(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      rows[i].text = std::string(nodes[i].text);
      rows[i].level = nodes[i].level;
      texts[i] = rows[i].text;
    }
    kw::qtview::QuickSearch search;
    search.SetRows(rows);  // once, as the panel opens
    std::vector<double> quick, plain;
    std::size_t found = 0, hits = 0;
    for (int r = 0; r < kRuns; ++r) {
      auto t0 = Clock::now();
      found += search.Find(query, {}).size();
      auto t1 = Clock::now();
      hits += PlainScan(texts, needle);
      auto t2 = Clock::now();
      quick.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
      plain.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    const double q = Median(quick), p = Median(plain);
    const double ratio = q / p;
    perRow[n++] = q / static_cast<double>(size);
    std::printf("quick search, one keystroke over %zu rows: %.2f ms (plain upper-case scan %.2f ms), ratio %.2f "
                "(goal: within 3x) [%zu results, %zu hits]\n",
                size, q, p, ratio, found / kRuns, hits / kRuns);
    held = held && ratio <= 3.0;
  }
  const double growth = perRow[1] / perRow[0];
  std::printf("quick search, time per row from 10^4 to 10^5 rows: x%.2f (goal: at most about x1, no faster growth "
              "than the rows)\n",
              growth);
  std::printf("quick search goal: %s\n", held && growth < 2.0 ? "held" : "NOT held");
  return 0;
}
