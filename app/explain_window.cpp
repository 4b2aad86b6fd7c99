#include "explain_window.hpp"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

#include "qtview/qstring_latin1.hpp"

namespace kw::demo {
namespace {

using qtview::FromLatin1;

enum Column { kNode, kShown, kReason, kAction, kColumns };

void AddRow(QTableWidget* table, const QString& node, const QString& shown, const QString& reason,
            const QString& action, bool dim) {
  const int row = table->rowCount();
  table->insertRow(row);
  const QString texts[kColumns] = {node, shown, reason, action};
  for (int column = 0; column < kColumns; ++column) {
    auto* item = new QTableWidgetItem(texts[column]);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setToolTip(texts[column]);
    if (dim) item->setForeground(table->palette().color(QPalette::Disabled, QPalette::Text));
    table->setItem(row, column, item);
  }
}

QString NodeText(const explain::NodeExplanation& node) {
  const int depth = node.level < 0 ? 1 : node.level;
  return QString::number(node.entry).rightJustified(2) + QStringLiteral("  ") +
         QString(2 * (depth - 1), QLatin1Char(' ')) + FromLatin1(node.text);
}

}  // namespace

ExplainWindow::ExplainWindow(const explain::Explanation& explanation, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Explicar el menú"));
  setObjectName(QStringLiteral("explainWindow"));
  auto* layout = new QVBoxLayout(this);

  QStringList menu;
  for (const auto& line : explanation.menuWords) menu << FromLatin1(line);
  auto* summary = new QLabel(menu.join(QLatin1Char('\n')));
  summary->setWordWrap(true);
  summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(summary);

  filter_ = new QLineEdit;
  filter_->setObjectName(QStringLiteral("explainFilter"));
  filter_->setPlaceholderText(QStringLiteral("Filtrar por texto (nodo, razón, procedimiento…)"));
  filter_->setClearButtonEnabled(true);
  layout->addWidget(filter_);

  table_ = new QTableWidget(0, kColumns);
  table_->setObjectName(QStringLiteral("explainTable"));
  table_->setHorizontalHeaderLabels(
      {QStringLiteral("Nodo"), QStringLiteral("Mostrado"), QStringLiteral("Razón"), QStringLiteral("Qué haría")});
  table_->verticalHeader()->hide();
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setWordWrap(true);
  table_->setAlternatingRowColors(true);
  for (const auto& node : explanation.nodes) {
    AddRow(table_, NodeText(node),
           node.shown ? QStringLiteral("sí, fila %1").arg(node.row) : QStringLiteral("no"),
           FromLatin1(node.reasonWords), FromLatin1(node.actionWords), !node.shown);
  }
  for (const auto& control : explanation.controls) {
    AddRow(table_, QStringLiteral("control %1 (campo %2)").arg(FromLatin1(control.name)).arg(control.field),
           FromLatin1(explain::StateWords(control.state)), FromLatin1(control.reasonWords), QString(),
           control.state != explain::ControlState::Shown);
  }
  table_->setColumnWidth(kNode, 290);
  table_->setColumnWidth(kShown, 90);
  table_->setColumnWidth(kReason, 330);
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  layout->addWidget(table_, 1);

  connect(filter_, &QLineEdit::textChanged, this, &ExplainWindow::SetFilter);
  // Wrapped texts take the height they need at the columns' widths as they end up.
  connect(table_->horizontalHeader(), &QHeaderView::sectionResized, table_, &QTableWidget::resizeRowsToContents);
  resize(1180, 680);
}

void ExplainWindow::SetFilter(const QString& text) {
  if (filter_->text() != text) filter_->setText(text);  // comes back here once through textChanged
  for (int row = 0; row < table_->rowCount(); ++row) {
    bool holds = text.isEmpty();
    for (int column = 0; column < kColumns && !holds; ++column) {
      holds = table_->item(row, column)->text().contains(text, Qt::CaseInsensitive);
    }
    table_->setRowHidden(row, !holds);
  }
}

int ExplainWindow::VisibleRows() const {
  int visible = 0;
  for (int row = 0; row < table_->rowCount(); ++row) visible += table_->isRowHidden(row) ? 0 : 1;
  return visible;
}

}  // namespace kw::demo
