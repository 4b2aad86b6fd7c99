#include "qtview/tree_list.hpp"

#include <QKeyEvent>
#include <QMouseEvent>

#include "qtview/row_colour_delegate.hpp"
#include "qtview/scoped_depth.hpp"

namespace kw::qtview {

TreeList::TreeList(QWidget* parent) : QTreeView(parent) {
  setExpandsOnDoubleClick(false);
}

void TreeList::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem opt = option;
  RowColourDelegate::UseRowColours(opt.palette, index);
  QTreeView::drawRow(painter, opt, index);
}

void TreeList::focusInEvent(QFocusEvent* event) {
  if (currentIndex().isValid()) {
    QTreeView::focusInEvent(event);
    return;
  }
  // The item view would make the first row current here; with no row chosen yet, the
  // list takes the focus and leaves the rows as they are.
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update();
}

void TreeList::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      (event->modifiers() & ~Qt::KeypadModifier) == 0) {
    if (currentIndex().isValid() && selectionModel()->isSelected(currentIndex())) emit StartRequested();
    event->accept();
    return;
  }
  ScopedDepth moving(userMoving_);
  QTreeView::keyPressEvent(event);
}

void TreeList::mousePressEvent(QMouseEvent* event) {
  ScopedDepth moving(userMoving_);
  QTreeView::mousePressEvent(event);
}

void TreeList::mouseDoubleClickEvent(QMouseEvent* event) {
  const QModelIndex at = indexAt(event->position().toPoint());
  if (event->button() != Qt::LeftButton || !at.isValid()) {
    QTreeView::mouseDoubleClickEvent(event);
    return;
  }
  {
    ScopedDepth moving(userMoving_);
    if (currentIndex() != at) setCurrentIndex(at);
  }
  // A branch opens or closes first; then the row is started, as Enter would.
  if (model()->hasChildren(at)) setExpanded(at, !isExpanded(at));
  emit StartRequested();
  event->accept();
}

}  // namespace kw::qtview
