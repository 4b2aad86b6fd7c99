#include "tree/navigation.hpp"

#include <algorithm>
#include <cstdlib>

#include "runtime/latin1.hpp"
#include "tree/read_ahead.hpp"

namespace kw::tree {
namespace {

std::int32_t Depth(std::int32_t level) { return std::abs(level); }

}  // namespace

void CollapseAll(ProcedureData& data) {
  auto& qprc = data.QPRC;
  auto& index = data.nodeIndex;
  const std::int32_t n = qprc.Records();
  if (index.InStep(qprc)) {
    // From the index; a record is written only where its level changes.
    NodeIndex::Entry* entries = index.Entries();
    // From the last node back, so that each depth is read once.
    std::int32_t next = 0;  // the depth of the node after
    for (std::int32_t i = n - 1; i >= 0; --i) {
      const std::int32_t level = entries[i].level;
      const std::int32_t d = Depth(level);
      const std::int32_t closed = d < next ? -d : d;
      next = d;
      if (closed != level) {
        entries[i].level = closed;
        qprc.MutableAt(i + 1).LEVEL = closed;
      }
    }
    index.Reseal(qprc);
  } else {
    // In place: the read of entry 1 below leaves the buffer as reading and writing back
    // each entry would.
    for (std::int32_t i = 1; i <= n; ++i) {
      const std::int32_t next = i < n ? Depth(qprc.At(i + 1).LEVEL) : 0;
      auto& level = qprc.MutableAt(i).LEVEL;
      const std::int32_t d = Depth(level);
      level = d < next ? -d : d;
    }
  }
  data.loc.ROW = 1;
  qprc.Get(1);
}

namespace {

// Makes every level positive, from the index when it is in step with the queue.
void OpenEvery(NodeQueue& qprc, NodeIndex* index) {
  const std::int32_t n = qprc.Records();
  if (index != nullptr && index->InStep(qprc)) {
    NodeIndex::Entry* entries = index->Entries();
    for (std::int32_t i = 0; i < n; ++i) {
      const std::int32_t level = entries[i].level;
      if (level < 0) {
        entries[i].level = -level;
        qprc.MutableAt(i + 1).LEVEL = -level;
      }
    }
    index->Reseal(qprc);
    return;
  }
  for (std::int32_t i = 1; i <= n; ++i) {
    auto& level = qprc.MutableAt(i).LEVEL;
    level = Depth(level);
  }
}

}  // namespace

void OpenEveryNode(NodeQueue& qprc) {
  OpenEvery(qprc, nullptr);
  // The buffer ends as the loop of reads and writes would leave it: the last entry.
  qprc.Get(qprc.Records());
}

void ExpandAll(ProcedureData& data) {
  OpenEvery(data.QPRC, &data.nodeIndex);
  data.loc.ROW = 1;
  data.QPRC.Get(1);
}

FindMatcher::FindMatcher(std::string_view find, bool exact) : needle_(UpperClipped(find)), exact_(exact) {}

bool FindMatcher::Matches(std::string_view text) const {
  hay_.assign(Clip(text));
  for (char& c : hay_) c = UpperLatin1(c);
  return exact_ ? hay_ == needle_ : hay_.find(needle_) != std::string::npos;
}

bool FindMatches(std::string_view find, std::string_view text, bool exact) {
  return FindMatcher(find, exact).Matches(text);
}

std::string NotFoundText(std::string_view find) {
  return "'" + std::string(Clip(find)) + "' not found.\r\n\r\nContinue search from beginning?";
}

FindResult Find(ProcedureData& data, std::int32_t selectedRow, ListPlace place) {
  auto& qprc = data.QPRC;
  const bool exact = data.loc.EXACT != 0;
  const bool fromTop = data.findFromTop;
  data.findFromTop = false;

  // An empty text in contained mode would match every row; there is nothing to look for.
  if (!exact && data.loc.FIND.IsBlank()) return {};

  const std::int32_t start = std::max(fromTop ? 1 : selectedRow + 1, 1);
  const std::int32_t n = qprc.Records();
  const FindMatcher matcher(data.loc.FIND.View(), exact);
  std::int32_t position = start;
  if (data.nodeIndex.InStep(qprc)) {
    for (; position <= n; ++position) {
      if (matcher.Matches(data.nodeIndex.Text(position))) break;
    }
  } else {
    for (; position <= n; ++position) {
      ReadAhead(qprc, position);
      if (matcher.Matches(qprc.At(position).TEXTO.View())) break;
    }
  }

  // The buffer holds the entry read last, as reading each one in turn would leave it.
  FindResult result;
  if (position <= n) {
    qprc.Get(position);
    result.outcome = FindResult::Outcome::Found;
    result.row = position;
    result.listHeight = place.windowHeight - place.listTop - 1;
    return result;
  }
  if (start <= n) qprc.Get(n);
  result.outcome = FindResult::Outcome::NotFound;
  result.prompt = NotFoundText(data.loc.FIND.View());
  return result;
}

std::int32_t WrapFind(ProcedureData& data) {
  data.findFromTop = true;
  return 1;
}

JumpResult JumpToText(ProcedureData& data, std::int32_t chosenRow) {
  auto& qprc = data.QPRC;
  // A failed read leaves the text list's buffer as it was; its text is used all the same.
  data.QLIST.Get(chosenRow);
  decltype(NodeRecord::TEXTO) wanted;
  wanted = data.QLIST.Buffer().TEXTO.View();
  // Every node opened and the first node with the text found in one walk over the nodes.
  // Texts that differ in their first character differ (a blank one starts with a blank).
  const std::int32_t n = qprc.Records();
  std::int32_t first = 0;
  auto& index = data.nodeIndex;
  if (index.InStep(qprc)) {
    // From the index: the text's number, and a record written only where it was closed.
    const std::uint32_t number = index.TextOf(wanted.Clipped());
    NodeIndex::Entry* entries = index.Entries();
    for (std::int32_t i = 0; i < n; ++i) {
      const std::int32_t level = entries[i].level;
      if (level < 0) {
        entries[i].level = -level;
        qprc.MutableAt(i + 1).LEVEL = -level;
      }
      if (first == 0 && entries[i].text == number) first = i + 1;
    }
    index.Reseal(qprc);
  } else {
    for (std::int32_t i = 1; i <= n; ++i) {
      auto& node = qprc.MutableAt(i);
      node.LEVEL = Depth(node.LEVEL);
      if (first == 0 && node.TEXTO[0] == wanted[0] && node.TEXTO == wanted) first = i;
    }
  }
  // The buffers end as opening every node and then looking for the text leave them: the
  // last node with the wanted text, or the node found.
  qprc.Get(n);
  qprc.Buffer().TEXTO = wanted.View();
  if (first != 0) qprc.Get(first);
  JumpResult result;
  result.row = first;
  result.accept = data.loc.EXACT != 0;
  return result;
}

std::int32_t SelectByProcedureName(ProcedureData& data) {
  if (data.loc.PREVPROCESO.IsBlank()) return 0;
  auto& qprc = data.QPRC;
  qprc.Buffer().PROCEDIMIENTO = UpperClipped(data.loc.PREVPROCESO.View());
  const auto wanted = qprc.Buffer().PROCEDIMIENTO;
  const auto position = qprc.GetFirst([&](const NodeRecord& r) { return r.PROCEDIMIENTO == wanted; });
  if (position == 0) return 0;
  OpenEvery(qprc, &data.nodeIndex);
  qprc.Get(position);
  return position;
}

void TakeSelectedNode(ProcedureData& data, std::int32_t row) {
  data.loc.ROW = row;
  data.QPRC.Get(row);  // a failed read keeps the node read last
  data.loc.FIND = data.QPRC.Buffer().TEXTO.Clipped();
}

}  // namespace kw::tree
