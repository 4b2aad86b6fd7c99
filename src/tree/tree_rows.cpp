/*
 * Gives the tree list its rows and marks from one shared test of where to read, so a mark for the
 * looks is set just when the rows come from the node index, and keeps index and queue together
 * when a branch opens or closes.
 */
#include "tree/tree_rows.hpp"

#include <cstdlib>

namespace kw::tree {

namespace {

bool ReadFromIndex(const ProcedureData& data) {
  return data.nodeIndex.SharedLook() != nullptr && data.nodeIndex.InStep(data.QPRC);
}

}  // namespace

TreeRow TreeRowOf(const ProcedureData& data, std::int32_t position) {
  const NodeIndex& index = data.nodeIndex;
  if (ReadFromIndex(data)) return {index.Text(position), *index.SharedLook(), index.Level(position)};
  const NodeRecord& r = data.QPRC.At(position);
  return {r.TEXTO.Clipped(), {r.NORMALFG, r.NORMALBG, r.SELECTEDFG, r.SELECTEDBG, r.ICONO}, r.LEVEL};
}

TreeRowMarks TreeRowMarksOf(const ProcedureData& data) {
  TreeRowMarks marks;
  marks.rows = data.QPRC.Changes();
  if (ReadFromIndex(data)) marks.looks = data.nodeIndex.Making();
  return marks;
}

void SetTreeRowOpen(ProcedureData& data, std::int32_t position, bool open) {
  auto& qprc = data.QPRC;
  if (position < 1 || position > qprc.Records()) return;
  NodeIndex& index = data.nodeIndex;
  // Asked before the record is written, because the write itself may count as a change of the
  // queue.
  const bool inStep = index.InStep(qprc);
  std::int32_t& level = qprc.MutableAt(position).LEVEL;
  const std::int32_t depth = std::abs(level);
  // The sign holds the state and the size the depth: closing level 2 gives -2, closing it again
  // still -2, opening it 2.
  level = open ? depth : -depth;
  if (inStep) {
    index.Entries()[static_cast<std::size_t>(position - 1)].level = level;
    index.Reseal(qprc);
  }
}

}  // namespace kw::tree
