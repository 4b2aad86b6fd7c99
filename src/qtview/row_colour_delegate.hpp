// Paints each row of a tree list with the selected colours the row itself names.
// GUI thread.
#pragma once

#include <QStyledItemDelegate>

namespace kw::qtview {

class RowColourDelegate final : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // Puts the selected colours of the row at `index` into `palette`, where it names them.
  static void UseRowColours(QPalette& palette, const QModelIndex& index);

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

}  // namespace kw::qtview
