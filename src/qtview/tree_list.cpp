#include "qtview/tree_list.hpp"

#include "qtview/row_colour_delegate.hpp"

namespace kw::qtview {

TreeList::TreeList(QWidget* parent) : QTreeView(parent) {}

void TreeList::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem opt = option;
  RowColourDelegate::UseRowColours(opt.palette, index);
  QTreeView::drawRow(painter, opt, index);
}

}  // namespace kw::qtview
