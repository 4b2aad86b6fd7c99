// "Explicar el menú": the explanation of the menu for the user context in force, as a
// table of every catalogue entry (node, shown, reason, what accepting it would do) and
// the five controls with rights, filtered by a text as the user types it.
// GUI thread.
#pragma once

#include <QDialog>

#include "explanation.hpp"

class QLineEdit;
class QTableWidget;

namespace kw::demo {

class ExplainWindow final : public QDialog {
  Q_OBJECT

 public:
  explicit ExplainWindow(const explain::Explanation& explanation, QWidget* parent = nullptr);

  // Shows only the rows that hold `text` in any column, case aside; empty shows all.
  void SetFilter(const QString& text);
  int VisibleRows() const;
  QTableWidget* Table() const { return table_; }

 private:
  QLineEdit* filter_ = nullptr;
  QTableWidget* table_ = nullptr;
};

}  // namespace kw::demo
