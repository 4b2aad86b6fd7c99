// What the benchmarks share: a sibling stand-in that answers at once and records nothing,
// the catalogue's texts and levels as plain values, the baselines beside which each
// figure is read, a generated catalogue of any size for the scale figures, and a count of
// the heap in use for the memory figures.
// Single-threaded use per object; the heap count is process-wide.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "usercontext/siblings.hpp"

namespace kw::tree {
struct ProcedureData;
}  // namespace kw::tree

namespace kw::bench {

// Every right granted, rights checks on (so the help nodes and the controls are asked
// about), the switch on (all 91 nodes), no control restricted, no start.
class QuietSiblings final : public usercontext::Siblings {
 public:
  void Init(usercontext::Sibling, ErrorClass*, INIClass*) override {}
  void Kill(usercontext::Sibling) override {}
  FileManager& Access(std::string_view) override { return manager_; }
  std::uint8_t O_VERIFI(std::string_view, std::string_view, std::string_view) override { return 1; }
  std::string LEERSPR(std::string_view, std::string_view) override { return "1"; }
  std::string LEERSCC(std::string_view, std::string_view, std::string_view, std::string_view,
                      std::optional<std::uint8_t>) override {
    return "  ";
  }
  void O_TRAERTF(std::string_view, std::string_view, std::string_view, std::string_view) override {}
  void QOR045(usercontext::ControlQueue&, usercontext::FieldQueue&) override {}
  std::string LEERVSV(std::string_view, std::optional<std::uint8_t>, std::optional<std::string_view>,
                      std::optional<std::string_view>, std::optional<std::string_view>, std::optional<std::string_view>,
                      std::optional<std::string_view>) override {
    return "1";
  }
  void GENAYUDA(std::string_view, std::string_view, usercontext::NodeQueue&) override {}
  void WINSLCBDG() override {}
  ThreadNumber Start(std::string_view, std::size_t, std::optional<std::string>) override { return 0; }

 private:
  FileManager manager_;
};

// One node as the least work would hold it.
struct PlainNode {
  std::string text;
  std::int32_t level = 0;
};

// The texts (clipped, Latin-1) and levels of the nodes the catalogue gives with the switch
// on and every right granted: 91 of them, in tree order.
struct SourceNode {
  std::string_view text;
  std::int32_t level = 0;
};
const std::vector<SourceNode>& CatalogueNodes();

// A catalogue of `count` nodes made by the catalogue's own rules: one root, then the
// catalogue's depths over and over, texts taken from the catalogue with a running number,
// every text shared by three nodes in a row.
std::vector<SourceNode> GeneratedNodes(std::size_t count, std::vector<std::string>& storage);

// Fills the tree's node queue as the build does: one node per entry of `source`, each
// appended from the buffer, the queue emptied and sized first.
void FillNodes(tree::ProcedureData& data, const std::vector<SourceNode>& source);

// Baselines: the same work done on a plain vector.
std::vector<PlainNode> CopyNodes(const std::vector<SourceNode>& source);
std::vector<std::string> SortedDistinctTexts(const std::vector<PlainNode>& nodes);
void PlainCollapseAll(std::vector<PlainNode>& nodes);
void PlainExpandAll(std::vector<PlainNode>& nodes);
// Position (from 1) of the first node whose text, in upper case, contains `upperNeedle`,
// from `start` on; 0 when none.
std::size_t PlainFind(const std::vector<PlainNode>& nodes, std::string_view upperNeedle, std::size_t start);
std::size_t PlainFirstWithText(const std::vector<PlainNode>& nodes, std::string_view text);

// The machine's load average over the last minute, as "load 2.31", printed beside each
// figure: the ratios hold on a busy machine, and the load says how busy it was.
std::string LoadNow();

// Counts the heap while it lives, from zero: the most held at once by the blocks
// allocated since it began (a block freed that it did not see counts as nothing freed).
// One at a time; the count is process-wide.
class HeapCount {
 public:
  HeapCount();
  ~HeapCount();
  HeapCount(const HeapCount&) = delete;
  HeapCount& operator=(const HeapCount&) = delete;
  std::size_t Peak() const;
};

}  // namespace kw::bench
