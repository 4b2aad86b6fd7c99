#include "qtview/tree_list.hpp"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "qtview/scoped_depth.hpp"
#include "qtview/tree_row_delegate.hpp"
#include "qtview/tree_rows_model.hpp"

namespace kw::qtview {

TreeList::TreeList(QWidget* parent) : QTreeView(parent) {
  setExpandsOnDoubleClick(false);
  // The model is a flat list of the rows shown: the depths, the marks and the opening
  // of branches are the list's own (TreeRowDelegate, SetOpen).
  setRootIsDecorated(false);
  setItemsExpandable(false);
}

TreeRowsModel* TreeList::Rows() const { return qobject_cast<TreeRowsModel*>(model()); }

void TreeList::SetOpen(int flat, bool open) {
  TreeRowsModel* rows = Rows();
  if (!rows || !rows->HasChildren(flat) || rows->IsOpen(flat) == open) return;
  const int depth = rows->DepthOf(flat);
  rows->SetLevel(flat, open ? depth : -depth);
  emit BranchToggled(flat, open);
}

void TreeList::OpenAllUnder(int flat) {
  TreeRowsModel* rows = Rows();
  if (!rows || flat < 0) return;
  std::vector<std::int32_t> levels;
  levels.reserve(rows->Rows().size());
  for (const auto& row : rows->Rows()) levels.push_back(row.level);
  std::vector<int> opened;
  const int end = rows->EndOf(flat);
  for (int i = flat; i < end; ++i) {
    if (!rows->HasChildren(i) || rows->IsOpen(i)) continue;
    levels[static_cast<std::size_t>(i)] = std::abs(levels[static_cast<std::size_t>(i)]);
    opened.push_back(i);
  }
  if (opened.empty()) return;
  rows->SetLevels(levels);
  for (const int i : opened) emit BranchToggled(i, true);
}

int TreeList::CurrentFlat() const {
  if (hiddenCurrent_ >= 0) return hiddenCurrent_;
  const TreeRowsModel* rows = Rows();
  return rows ? rows->FlatOf(currentIndex()) : -1;
}

int TreeList::ChosenCurrent() const {
  if (hiddenCurrent_ >= 0) return hiddenCurrent_;
  const QModelIndex current = currentIndex();
  return current.isValid() && selectionModel()->isSelected(current) ? Rows()->FlatOf(current) : -1;
}

void TreeList::setModel(QAbstractItemModel* model) {
  QTreeView::setModel(model);
  hiddenCurrent_ = -1;
  if (!model) return;
  // A change of the whole list lets go of a current row it hides; the row stays the
  // current one all the same.
  connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { beforeLayout_ = ChosenCurrent(); });
  connect(model, &QAbstractItemModel::layoutChanged, this, [this] {
    const int before = beforeLayout_;
    beforeLayout_ = -1;
    if (before >= 0 && !currentIndex().isValid() && Rows() && !Rows()->IndexOfFlat(before).isValid()) {
      int above = Rows()->ParentOf(before);
      while (above >= 0 && !Rows()->IndexOfFlat(above).isValid()) above = Rows()->ParentOf(above);
      KeepHiddenCurrent(above);
      hiddenCurrent_ = before;
    }
    // Laid out now rather than on the view's own timer: the scroll bar then learns its new
    // range before the frame is painted, and one that is no longer needed is gone from that
    // frame, instead of being painted once more and taken away in a frame of its own.
    executeDelayedItemsLayout();
  });
}

void TreeList::reset() {
  hiddenCurrent_ = -1;
  QTreeView::reset();
}

void TreeList::KeepHiddenCurrent(int flat) {
  ScopedDepth standing(standingIn_);
  selectionModel()->clearSelection();
  const QModelIndex at = Rows() ? Rows()->IndexOfFlat(flat) : QModelIndex();
  selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
}

void TreeList::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  if (standingIn_ == 0) hiddenCurrent_ = -1;
  QTreeView::currentChanged(current, previous);
}

QRect TreeList::TextRect(const QModelIndex& index) const {
  return visualRect(index).adjusted(TreeRowDelegate::Inset(index, indentation()), 0, 0, 0);
}

int TreeList::BranchMarkAt(const QPoint& pos) const {
  TreeRowsModel* rows = Rows();
  const QModelIndex at = indexAt(pos);
  const int flat = rows ? rows->FlatOf(at) : -1;
  if (flat < 0 || !rows->HasChildren(flat)) return -1;
  const QRect row = visualRect(at);
  QStyleOption opt;
  opt.initFrom(this);
  opt.rect = QRect(row.left() + TreeRowDelegate::Inset(at, indentation()) - indentation(), row.top(), indentation(),
                   row.height());
  return style()->subElementRect(QStyle::SE_TreeViewDisclosureItem, &opt, this).contains(pos) ? flat : -1;
}

QPalette TreeList::RowPalette(const QPalette& base, const QModelIndex& index) const {
  const TreeRowsModel* rows = Rows();
  const int flat = rows ? rows->FlatOf(index) : -1;
  QPalette palette = base;
  if (flat < 0) {
    TreeRowDelegate::UseRowColours(palette, index);
    return palette;
  }
  // A list's rows seldom have more than a few colours; past that, the palettes are made
  // again as the rows come.
  constexpr std::size_t kKept = 8;
  if (base.cacheKey() != paletteBase_ || palettes_.size() >= kKept) {
    palettes_.clear();
    paletteBase_ = base.cacheKey();
  }
  const ListRow& row = rows->Rows()[static_cast<std::size_t>(flat)];
  const auto kept = std::find_if(palettes_.begin(), palettes_.end(), [&row](const ColouredPalette& p) {
    return p.fg == row.selectedFg && p.bg == row.selectedBg;
  });
  if (kept != palettes_.end()) {
    palette = kept->palette;
  } else {
    TreeRowDelegate::UseRowColours(palette, index);
    palettes_.push_back({row.selectedFg, row.selectedBg, palette});
  }
  palette.setCurrentColorGroup(base.currentColorGroup());
  return palette;
}

void TreeList::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem opt = option;
  opt.palette = RowPalette(option.palette, index);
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
    if (hiddenCurrent_ >= 0 || (currentIndex().isValid() && selectionModel()->isSelected(currentIndex()))) {
      emit StartRequested();
    }
    event->accept();
    return;
  }
  // +, - and * open and close the current branch; each is also a letter of the search
  // by typing, as it is in any tree view.
  if (TreeRowsModel* rows = Rows()) {
    const int flat = rows->FlatOf(currentIndex());
    if (flat >= 0) {
      switch (event->key()) {
        case Qt::Key_Asterisk:
          OpenAllUnder(flat);
          break;
        case Qt::Key_Plus:
          SetOpen(flat, true);
          break;
        case Qt::Key_Minus:
          SetOpen(flat, false);
          break;
        default:
          break;
      }
    }
  }
  ScopedDepth moving(userMoving_);
  QTreeView::keyPressEvent(event);
}

QModelIndex TreeList::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  const QModelIndex next = MoveFrom(action, modifiers);
  if (hiddenCurrent_ >= 0 && next.isValid() && next == currentIndex()) {
    // The user moves onto the branch standing in for the hidden row: it is chosen as any
    // row moved to is.
    ScopedDepth standing(standingIn_);
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    hiddenCurrent_ = -1;
  }
  return next;
}

QModelIndex TreeList::MoveFrom(CursorAction action, Qt::KeyboardModifiers modifiers) {
  TreeRowsModel* rows = Rows();
  const QModelIndex current = currentIndex();
  const int flat = rows ? rows->FlatOf(current) : -1;
  if (flat >= 0 && (action == MoveLeft || action == MoveRight)) {
    // Left closes an open branch, Right opens a closed one; otherwise, where the style
    // says so, they go to the row's parent and to its first child.
    const bool intoChildren = style()->styleHint(QStyle::SH_ItemView_ArrowKeysNavigateIntoChildren, nullptr, this);
    if (action == MoveLeft) {
      const QScrollBar* bar = horizontalScrollBar();
      if (rows->IsOpen(flat) && bar->value() == bar->minimum()) {
        SetOpen(flat, false);
        return currentIndex();  // where the opening left it
      }
      const QModelIndex up = rows->IndexOfFlat(rows->ParentOf(flat));
      if (intoChildren && up.isValid()) return up;
    } else {
      if (rows->HasChildren(flat) && !rows->IsOpen(flat)) {
        SetOpen(flat, true);
        return currentIndex();  // where the opening left it
      }
      const QModelIndex down = rows->IndexOfFlat(flat + 1);
      if (intoChildren && down.isValid() && rows->ParentOf(flat + 1) == flat) return down;
    }
  }
  return QTreeView::moveCursor(action, modifiers);
}

void TreeList::mousePressEvent(QMouseEvent* event) {
  // A press on a branch's mark opens or closes it and chooses no row.
  const int branch = BranchMarkAt(event->position().toPoint());
  if (branch >= 0) {
    if (style()->styleHint(QStyle::SH_ListViewExpand_SelectMouseType, nullptr, this) == QEvent::MouseButtonPress) {
      SetOpen(branch, !Rows()->IsOpen(branch));
    }
    event->accept();
    return;
  }
  ScopedDepth moving(userMoving_);
  QTreeView::mousePressEvent(event);
}

void TreeList::mouseReleaseEvent(QMouseEvent* event) {
  const int branch = BranchMarkAt(event->position().toPoint());
  if (branch < 0) {
    QTreeView::mouseReleaseEvent(event);
    return;
  }
  if (state() == DragSelectingState || state() == DraggingState) setState(NoState);
  if (style()->styleHint(QStyle::SH_ListViewExpand_SelectMouseType, nullptr, this) == QEvent::MouseButtonRelease) {
    SetOpen(branch, !Rows()->IsOpen(branch));
  }
  event->accept();
}

void TreeList::mouseMoveEvent(QMouseEvent* event) {
  if (BranchMarkAt(event->position().toPoint()) < 0) QTreeView::mouseMoveEvent(event);
}

void TreeList::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
  // Rows leave the screen only under a branch that closes, the row above them. The item
  // view would choose another row in place of a current one that leaves; the window's
  // choice stays where it is, so the branch stands in for it (KeepHiddenCurrent) until
  // the row shows again (TreeSync) or another row becomes current.
  const QModelIndex current = currentIndex();
  if (!parent.isValid() && current.isValid() && current.row() >= start && current.row() <= end && start > 0) {
    const int hidden = ChosenCurrent();
    KeepHiddenCurrent(Rows()->FlatOf(model()->index(start - 1, 0)));
    hiddenCurrent_ = hidden;
  }
  QTreeView::rowsAboutToBeRemoved(parent, start, end);
}

void TreeList::mouseDoubleClickEvent(QMouseEvent* event) {
  const QModelIndex at = indexAt(event->position().toPoint());
  TreeRowsModel* rows = Rows();
  if (event->button() != Qt::LeftButton || !at.isValid() || !rows) {
    QTreeView::mouseDoubleClickEvent(event);
    return;
  }
  const int flat = rows->FlatOf(at);
  {
    ScopedDepth moving(userMoving_);
    if (currentIndex() != at) setCurrentIndex(at);
  }
  // A branch opens or closes first; then the row is started, as Enter would.
  SetOpen(flat, !rows->IsOpen(flat));
  emit StartRequested();
  event->accept();
}

}  // namespace kw::qtview
