// The tree list control: a tree view whose selected row shows the row's own selected
// colours across its whole width, the indentation included. It tells a row the user
// chose (a click on a row, the arrow keys, Home, End, Page Up/Down, a letter) from one
// the view moved to by itself: focus entering the list chooses nothing. Enter starts
// the selected row; a double-click on a branch opens or closes it before it is started.
// GUI thread.
#pragma once

#include <QTreeView>

namespace kw::qtview {

class TreeList final : public QTreeView {
  Q_OBJECT

 public:
  explicit TreeList(QWidget* parent = nullptr);

  // True while the current row changes because of the user's mouse or keys.
  bool UserMoving() const { return userMoving_ > 0; }

 signals:
  // Enter on the selected row, or a double-click on a row.
  void StartRequested();

 protected:
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void focusInEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  int userMoving_ = 0;
};

}  // namespace kw::qtview
