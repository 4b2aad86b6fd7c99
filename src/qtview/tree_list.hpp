// The tree list control: a tree view over the rows on screen (TreeRowsModel), whose
// selected row shows the row's own selected colours across its whole width, the
// indentation included. The list opens and closes its branches itself, as the user asks:
// a click on a branch's mark, Right and Left, +, - and * on the current row, a
// double-click. It tells a row the user chose (a click on a row, the arrow keys, Home,
// End, Page Up/Down, a letter) from one the view moved to by itself: focus entering the
// list chooses nothing. Enter starts the selected row; a double-click on a branch opens
// or closes it before it is started.
// GUI thread.
#pragma once

#include <QPalette>
#include <QTreeView>
#include <vector>

#include "runtime/bindings.hpp"

namespace kw::qtview {

class TreeRowsModel;

class TreeList final : public QTreeView {
  Q_OBJECT

 public:
  explicit TreeList(QWidget* parent = nullptr);

  // True while the current row changes because of the user's mouse or keys.
  bool UserMoving() const { return userMoving_ > 0; }
  // Opens or closes the branch at flat row `flat` as the user's own doing (BranchToggled
  // tells it); a row with nothing under it, or a branch already so, is left alone.
  void SetOpen(int flat, bool open);
  // The place of the row's text at `index` (the row less its depth and branch marks), in
  // the viewport.
  QRect TextRect(const QModelIndex& index) const;
  // The flat row that is current: the current row, or the chosen row a closing branch
  // took off the screen while it was current, until another row becomes current. Enter
  // starts that one. -1 for none.
  int CurrentFlat() const;

  void setModel(QAbstractItemModel* model) override;
  void reset() override;

 signals:
  // Enter on the selected row, or a double-click on a row.
  void StartRequested();
  // The user opened or closed the branch at flat row `flat`.
  void BranchToggled(int flat, bool open);

 protected:
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void focusInEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

 private:
  TreeRowsModel* Rows() const;
  // Where the cursor `action` leads from the current row; opening or closing a branch
  // leaves it where it is.
  QModelIndex MoveFrom(CursorAction action, Qt::KeyboardModifiers modifiers);
  // The branch whose mark lies at `pos` in the viewport, or -1.
  int BranchMarkAt(const QPoint& pos) const;
  // Opens `flat` and every branch under it.
  void OpenAllUnder(int flat);

  // The current, chosen row leaves the screen: the branch above it stands in as the
  // current row, chosen by nobody, and the row stays the one Enter starts.
  void KeepHiddenCurrent(int flat);
  // The chosen row that is current, shown or not; -1 when the current row is not chosen.
  int ChosenCurrent() const;
  // `base` with the selected colours of the row at `index`. Rows of the same colours are
  // painted with one palette, not one made anew for each row: a style keys the pixmaps
  // it keeps (a branch's arrow) by the palette, and would draw them again for every row.
  QPalette RowPalette(const QPalette& base, const QModelIndex& index) const;

  int userMoving_ = 0;
  int hiddenCurrent_ = -1;  // the chosen row current while hidden, or -1
  int standingIn_ = 0;      // > 0 while the branch is made current in its place
  int beforeLayout_ = -1;   // the chosen current row before a change of the whole list

  struct ColouredPalette {
    Colour fg, bg;  // the rows' selected colours
    QPalette palette;
  };
  mutable qint64 paletteBase_ = 0;  // the cache key of the palette they were made from
  mutable std::vector<ColouredPalette> palettes_;
};

}  // namespace kw::qtview
