#include "tree/tree_rows.hpp"

#include <cstdlib>

namespace kw::tree {

void ReadTreeRow(const ProcedureData& data, std::int32_t position, ListRow& row) {
  const NodeIndex& index = data.nodeIndex;
  if (const NodeIndex::Look* look = index.SharedLook(); look != nullptr && index.InStep(data.QPRC)) {
    row.text.assign(index.Text(position));
    row.normalFg = look->normalFg;
    row.normalBg = look->normalBg;
    row.selectedFg = look->selectedFg;
    row.selectedBg = look->selectedBg;
    row.icon = look->icon;
    row.level = index.Level(position);
    return;
  }
  const NodeRecord& r = data.QPRC.At(position);
  row.text.assign(r.TEXTO.Clipped());
  row.normalFg = r.NORMALFG;
  row.normalBg = r.NORMALBG;
  row.selectedFg = r.SELECTEDFG;
  row.selectedBg = r.SELECTEDBG;
  row.icon = r.ICONO;
  row.level = r.LEVEL;
}

void SetTreeRowOpen(ProcedureData& data, std::int32_t position, bool open) {
  auto& qprc = data.QPRC;
  if (position < 1 || position > qprc.Records()) return;
  NodeIndex& index = data.nodeIndex;
  const bool inStep = index.InStep(qprc);
  std::int32_t& level = qprc.MutableAt(position).LEVEL;
  const std::int32_t depth = std::abs(level);
  level = open ? depth : -depth;
  if (inStep) {
    index.Entries()[static_cast<std::size_t>(position - 1)].level = level;
    index.Reseal(qprc);
  }
}

}  // namespace kw::tree
