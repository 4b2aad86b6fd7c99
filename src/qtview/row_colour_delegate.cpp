/*
 * Lays the selected colours a row names over the palette in its style option, after the base class
 * has filled that option in.
 */
#include "qtview/row_colour_delegate.hpp"

#include "qtview/tree_rows_model.hpp"

namespace kw::qtview {

void RowColourDelegate::UseRowColours(QPalette& palette, const QModelIndex& index) {
  const QVariant fg = index.data(TreeRowsModel::SelectedForegroundRole);
  const QVariant bg = index.data(TreeRowsModel::SelectedBackgroundRole);
  // The Disabled group is left as it came, so a disabled list keeps its usual highlight.
  for (auto group : {QPalette::Active, QPalette::Inactive}) {
    if (bg.isValid()) palette.setColor(group, QPalette::Highlight, bg.value<QColor>());
    if (fg.isValid()) palette.setColor(group, QPalette::HighlightedText, fg.value<QColor>());
  }
}

void RowColourDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  UseRowColours(option->palette, index);
}

}  // namespace kw::qtview
