/*
 * Draws a row of a flat model as if it were nested: the depth becomes an inset, the branch marks
 * stand one indentation apart inside it, and the base class paints the text in what remains. The
 * same inset widens the size hint, so measuring and painting agree. Outside a tree view, or for an
 * index of another kind of model, a row is painted plain.
 */
#include "qtview/tree_row_delegate.hpp"

#include <QPainter>
#include <QTreeView>

#include "qtview/tree_rows_model.hpp"

namespace kw::qtview {
namespace {

const TreeRowsModel* RowsOf(const QModelIndex& index) { return qobject_cast<const TreeRowsModel*>(index.model()); }

}  // namespace

void TreeRowDelegate::UseRowColours(QPalette& palette, const QModelIndex& index) {
  const QVariant fg = index.data(TreeRowsModel::SelectedForegroundRole);
  const QVariant bg = index.data(TreeRowsModel::SelectedBackgroundRole);
  for (auto group : {QPalette::Active, QPalette::Inactive}) {
    if (bg.isValid()) palette.setColor(group, QPalette::Highlight, bg.value<QColor>());
    if (fg.isValid()) palette.setColor(group, QPalette::HighlightedText, fg.value<QColor>());
  }
}

// A top row has depth 1, so it too leaves one indentation for its own mark; depth 3 at an
// indentation of 20 gives 60. An invalid index gives 0.
int TreeRowDelegate::Inset(const QModelIndex& index, int indentation) {
  const TreeRowsModel* rows = RowsOf(index);
  return rows ? rows->DepthOf(rows->FlatOf(index)) * indentation : 0;
}

void TreeRowDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  UseRowColours(option->palette, index);
}

void TreeRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* view = qobject_cast<const QTreeView*>(option.widget);
  const TreeRowsModel* rows = RowsOf(index);
  const int flat = rows ? rows->FlatOf(index) : -1;
  if (!view || flat < 0) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  const int indent = view->indentation();
  const int inset = Inset(index, indent);
  QStyle* style = view->style();

  // Under the marks, the row's selected colours when it is selected.
  QStyleOptionViewItem band = option;
  // This option has not been through initStyleOption, so the colours under the marks are those the
  // caller put in its palette, as TreeList::drawRow does.
  band.rect.setWidth(inset);
  style->drawPrimitive(QStyle::PE_PanelItemViewRow, &band, painter, view);

  // The row's own mark, then those of the rows it hangs from, outwards: each says whether
  // a row of the same parent follows.
  QStyle::State extra = QStyle::State_None;
  if (view->isEnabled()) extra |= QStyle::State_Enabled;
  if (view->hasFocus()) extra |= QStyle::State_Active;
  if (option.state & QStyle::State_Selected) extra |= QStyle::State_Selected;
  extra |= option.state & QStyle::State_MouseOver;
  QStyleOptionViewItem mark = option;
  // For depth 3 at an indentation of 20, the row's own mark spans 40 to 60 from the left edge; the
  // loop below then steps to 20 and to 0.
  mark.rect = QRect(option.rect.left() + inset - indent, option.rect.top(), indent, option.rect.height());
  mark.state = QStyle::State_Item | extra;
  if (rows->HasNextSibling(flat)) mark.state |= QStyle::State_Sibling;
  if (rows->HasChildren(flat)) mark.state |= QStyle::State_Children;
  if (rows->IsOpen(flat)) mark.state |= QStyle::State_Open;
  style->drawPrimitive(QStyle::PE_IndicatorBranch, &mark, painter, view);
  for (int above = rows->ParentOf(flat); above >= 0; above = rows->ParentOf(above)) {
    mark.rect.translate(-indent, 0);
    // Without State_Item the style draws only the line running past this row, not a branch that
    // ends at it.
    mark.state = extra;
    if (rows->HasNextSibling(above)) mark.state |= QStyle::State_Sibling;
    style->drawPrimitive(QStyle::PE_IndicatorBranch, &mark, painter, view);
  }

  QStyleOptionViewItem cell = option;
  cell.rect.setLeft(option.rect.left() + inset);
  QStyledItemDelegate::paint(painter, cell, index);
}

QSize TreeRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  if (const auto* view = qobject_cast<const QTreeView*>(option.widget))
    size.rwidth() += Inset(index, view->indentation());
  return size;
}

}  // namespace kw::qtview
