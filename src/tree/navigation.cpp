#include "tree/navigation.hpp"

#include <algorithm>
#include <cstdlib>
#include <span>

#include "runtime/latin1.hpp"
#include "usercontext/menu_messages.hpp"

namespace kw::tree {
namespace {

std::int32_t Depth(std::int32_t level) { return std::abs(level); }

}  // namespace

namespace {

// The node index in step with QPRC; made again from the records first when something
// other than the tree's own walks changed the queue since it was made.
NodeIndex& Walkable(ProcedureData& data) {
  if (!data.nodeIndex.InStep(data.QPRC)) data.nodeIndex.Make(data.QPRC);
  return data.nodeIndex;
}

// Makes every level positive; a record is written only where it was closed.
void OpenEvery(NodeQueue& qprc, NodeIndex& index) {
  const std::span<NodeIndex::Entry> entries = index.Entries();
  const auto n = static_cast<std::int32_t>(entries.size());
  for (std::int32_t i = 0; i < n; ++i) {
    NodeIndex::Entry& entry = entries[static_cast<std::size_t>(i)];
    if (entry.level < 0) {
      entry.level = -entry.level;
      qprc.MutableAt(i + 1).LEVEL = entry.level;
    }
  }
  index.Reseal(qprc);
}

}  // namespace

void CollapseAll(ProcedureData& data) {
  auto& qprc = data.QPRC;
  auto& index = Walkable(data);
  const std::span<NodeIndex::Entry> entries = index.Entries();
  // From the last node back, so that each depth is read once; a record is written only
  // where its level changes.
  std::int32_t next = 0;  // the depth of the node after
  for (auto i = static_cast<std::int32_t>(entries.size()) - 1; i >= 0; --i) {
    NodeIndex::Entry& entry = entries[static_cast<std::size_t>(i)];
    const std::int32_t level = entry.level;
    const std::int32_t d = Depth(level);
    const std::int32_t closed = d < next ? -d : d;
    next = d;
    if (closed != level) {
      entry.level = closed;
      qprc.MutableAt(i + 1).LEVEL = closed;
    }
  }
  index.Reseal(qprc);
  // The buffer ends as reading and writing back each entry, then reading entry 1, leave it.
  data.loc.ROW = 1;
  qprc.Get(1);
}

void ExpandAll(ProcedureData& data) {
  OpenEvery(data.QPRC, Walkable(data));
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

std::string NotFoundText(std::string_view find) { return usercontext::FindPromptText(find); }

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
  const NodeIndex& index = Walkable(data);
  std::int32_t position = start;
  for (; position <= n; ++position) {
    if (matcher.Matches(index.Text(position))) break;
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
  const std::int32_t n = qprc.Records();
  auto& index = Walkable(data);
  const std::uint32_t number = index.TextOf(wanted.Clipped());
  const std::span<NodeIndex::Entry> entries = index.Entries();
  std::int32_t first = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    NodeIndex::Entry& entry = entries[static_cast<std::size_t>(i)];
    if (entry.level < 0) {
      entry.level = -entry.level;
      qprc.MutableAt(i + 1).LEVEL = entry.level;
    }
    if (first == 0 && entry.text == number) first = i + 1;
  }
  index.Reseal(qprc);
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
  OpenEvery(qprc, Walkable(data));
  qprc.Get(position);
  return position;
}

void TakeSelectedNode(ProcedureData& data, std::int32_t row) {
  data.loc.ROW = row;
  data.QPRC.Get(row);  // a failed read keeps the node read last
  data.loc.FIND = data.QPRC.Buffer().TEXTO.Clipped();
}

}  // namespace kw::tree
