/*
 * Turns the catalogue into plain text-and-level nodes, then feeds the same nodes both to the
 * tree's queue and to ordinary vectors. The plain functions give each measured tree operation a
 * simple counterpart. A level's size is the node's depth and a negative sign marks a closed
 * branch, so depths are compared through std::abs.
 */
#include "bench_support.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>

#include "runtime/latin1.hpp"
#include "tree/catalogue.hpp"
#include "tree/procedure_data.hpp"

namespace kw::bench {

const std::vector<SourceNode>& CatalogueNodes() {
  static const std::vector<SourceNode> nodes = [] {
    std::vector<SourceNode> out;
    for (const auto& entry : tree::InventoryCatalogue()) {
      if (entry.Holds(1)) out.push_back({entry.text.Clipped(), entry.level});
    }
    for (const auto& entry : tree::HelpCatalogue()) out.push_back({entry.text.Clipped(), entry.level});
    return out;
  }();
  return nodes;
}

std::vector<SourceNode> GeneratedNodes(std::size_t count, std::vector<std::string>& storage) {
  const auto& catalogue = CatalogueNodes();
  storage.clear();
  // The views in `out` point into these strings, so a reallocation here would leave them dangling;
  // `storage` must outlive the result unchanged.
  storage.reserve(count);
  std::vector<SourceNode> out;
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t group = i / 3;
    const auto& base = catalogue[group % catalogue.size()];
    // With 91 catalogue nodes, i = 0 to 2 share the first text plus " 0", and i = 273 starts over
    // with " 1".
    storage.push_back(std::string(base.text) + " " + std::to_string(group / catalogue.size()));
    // The root first; after it every catalogue depth but the roots', which stay collapsed.
    std::int32_t level = -1;
    if (i > 0) {
      level = std::abs(catalogue[1 + (i - 1) % (catalogue.size() - 1)].level);
      // A second node at depth 1 would be another root.
      if (level == 1) level = 2;
    }
    out.push_back({storage.back(), level});
  }
  return out;
}

void FillNodes(tree::ProcedureData& data, const std::vector<SourceNode>& source) {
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

std::vector<PlainNode> CopyNodes(const std::vector<SourceNode>& source) {
  std::vector<PlainNode> nodes;
  nodes.reserve(source.size());
  for (const auto& s : source) nodes.push_back({std::string(s.text), s.level});
  return nodes;
}

std::vector<std::string> SortedDistinctTexts(const std::vector<PlainNode>& nodes) {
  std::vector<std::string> texts;
  texts.reserve(nodes.size());
  for (const auto& n : nodes) texts.push_back(n.text);
  std::sort(texts.begin(), texts.end());
  // std::unique drops only adjacent repeats, hence the sort first.
  texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
  return texts;
}

void PlainCollapseAll(std::vector<PlainNode>& nodes) {
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    // A node has children when the next one is deeper: 1, 2, 3, 2 becomes -1, -2, 3, 2. The last
    // compares with 0 and stays positive.
    const std::int32_t next = i + 1 < nodes.size() ? std::abs(nodes[i + 1].level) : 0;
    const std::int32_t d = std::abs(nodes[i].level);
    nodes[i].level = d < next ? -d : d;
  }
}

void PlainExpandAll(std::vector<PlainNode>& nodes) {
  for (auto& n : nodes) n.level = std::abs(n.level);
}

std::size_t PlainFind(const std::vector<PlainNode>& nodes, std::string_view upperNeedle, std::size_t start) {
  for (std::size_t i = std::max<std::size_t>(start, 1); i <= nodes.size(); ++i) {
    const std::string& hay = nodes[i - 1].text;
    const auto it = std::search(hay.begin(), hay.end(), upperNeedle.begin(), upperNeedle.end(),
                                [](char h, char n) { return UpperLatin1(h) == n; });
    // An empty needle in an empty text gives begin() == end(), so it needs its own test to count
    // as found.
    if (it != hay.end() || upperNeedle.empty()) return i;
  }
  return 0;
}

std::size_t PlainFirstWithText(const std::vector<PlainNode>& nodes, std::string_view text) {
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].text == text) return i + 1;
  }
  return 0;
}

std::string LoadNow() {
  std::ifstream in("/proc/loadavg");
  std::string minute;
  // The first field is the one-minute average; an unopened file fails the read too.
  return in >> minute ? "load " + minute : "load unknown";
}

}  // namespace kw::bench
