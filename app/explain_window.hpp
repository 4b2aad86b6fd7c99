// "Explicar el menú": the explanation of the menu for the user context in force, as a
// table of every catalogue entry (node, shown, reason and what accepting it would do in
// plain words, and both in the module's terms in a column of their own) and the five
// controls with rights, filtered as the user types by the quick search's own matching:
// case and accents aside, every typed word begins a word of the node's path (its text
// and the texts above it) or of the reason, plain or in detail, in order, or the typed letters
// appear in order in the node's text. The table holds only the rows the filter lets
// through, and a line above it says how many.
// GUI thread.
#pragma once

#include <QDialog>

#include "explain/explanation.hpp"

class QLabel;
class QLineEdit;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

namespace kw::demo {

class ExplainWindow final : public QDialog {
  Q_OBJECT

 public:
  explicit ExplainWindow(const explain::Explanation& explanation, QWidget* parent = nullptr);

  // Shows only the rows the text lets through; empty shows all.
  void SetFilter(const QString& text);
  int VisibleRows() const;
  // The text of the shown row `row` (from 0) in `column` (0 node, 1 shown, 2 reason, 3 action,
  // 4 detail).
  QString Cell(int row, int column) const;
  QTableView* Table() const { return table_; }
  QLineEdit* Filter() const { return filter_; }
  QLabel* Count() const { return count_; }

 private:
  QLineEdit* filter_ = nullptr;
  QLabel* count_ = nullptr;
  QTableView* table_ = nullptr;
  QStandardItemModel* rows_ = nullptr;
  QSortFilterProxyModel* shown_ = nullptr;
};

}  // namespace kw::demo
