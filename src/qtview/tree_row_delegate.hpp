// Paints each row of a tree list: the row at its depth, with the selected colours the
// row itself names, and before it the branch marks of the rows it hangs from and its own
// (open or closed, when it has rows under it), as the view's style draws them. The
// selected colours run under the marks too. The list's indentation is one depth's width.
// GUI thread.
#pragma once

#include <QStyledItemDelegate>

namespace kw::qtview {

class TreeRowDelegate final : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // Puts the selected colours of the row at `index` into `palette`, where it names them.
  static void UseRowColours(QPalette& palette, const QModelIndex& index);
  // The width before the row's text at `index` (its depth and branch marks) in a list
  // whose indentation is `indentation`.
  static int Inset(const QModelIndex& index, int indentation);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

}  // namespace kw::qtview
