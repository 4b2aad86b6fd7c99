// The tree list control: a tree view whose selected row shows the row's own selected
// colours across its whole width, the indentation included. GUI thread.
#pragma once

#include <QTreeView>

namespace kw::qtview {

class TreeList final : public QTreeView {
  Q_OBJECT

 public:
  explicit TreeList(QWidget* parent = nullptr);

 protected:
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace kw::qtview
