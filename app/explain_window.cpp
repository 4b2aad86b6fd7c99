/*
 * Copies an explanation of the menu into a table model once, while the dialog is built, and from
 * then on only filters it. Nodes come first, then controls, one row each, and a row's first cell
 * also carries the Latin-1 texts to search under roles of its own. Typing replaces the proxy's
 * query, the proxy tests its rows again, and the count line is then read from the proxy. SetFilter
 * writes into the entry and so takes the same path, while VisibleRows and Cell number the rows as
 * they stand after filtering.
 */
#include "explain_window.hpp"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "qtview/qstring_latin1.hpp"
#include "search/quick_search.hpp"

namespace kw::demo {
namespace {

using qtview::FromLatin1;

// The header labels, the text arrays given to AddRow and the column numbers of Cell all follow
// this order; kColumns is the count and has to stay last.
enum Column { kNode, kShown, kReason, kAction, kDetail, kColumns };

// What the filter looks at, in Latin-1, kept with the row's first cell.
constexpr int kPathRole = Qt::UserRole + 1;    // the node's path down to its text, or the control's name
constexpr int kTextRole = Qt::UserRole + 2;    // the node's own text
constexpr int kReasonRole = Qt::UserRole + 3;  // the reason in plain words
constexpr int kDetailRole = Qt::UserRole + 4;  // the reason in the module's terms

// Tries the whole query on each of a row's four texts in turn, so words found partly in the path
// and partly in the reason do not add up to a match.
class FilterModel final : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;

  void SetQuery(const QString& typed) {
    query_ = std::make_unique<search::QuickQuery>(qtview::ToLatin1(typed));
    // The proxy keeps its earlier verdicts until told otherwise; without this the table and the
    // count would still show the previous query.
    invalidateRowsFilter();
  }

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    // No query exists until the first SetQuery, and that state lets every row through just as an
    // empty query does.
    if (!query_ || query_->Empty()) return true;
    const QModelIndex first = sourceModel()->index(row, kNode, parent);
    const auto text = [&first](int role) { return first.data(role).toByteArray(); };
    const auto view = [](const QByteArray& b) {
      return std::string_view(b.constData(), static_cast<std::size_t>(b.size()));
    };
    // These arrays need names: the views made from them below point into their bytes and must not
    // outlive them.
    const QByteArray path = text(kPathRole), own = text(kTextRole), reason = text(kReasonRole),
                     detail = text(kDetailRole);
    // Only the node's own text is matched with true, which also accepts the typed letters in
    // order; on the longer texts that would let through far too much.
    return search::MatchesText(*query_, view(path), false) || search::MatchesText(*query_, view(own), true) ||
           search::MatchesText(*query_, view(reason), false) || search::MatchesText(*query_, view(detail), false);
  }

 private:
  std::unique_ptr<search::QuickQuery> query_;
};

// Makes a deep copy, so the row's search texts outlast the explanation and the constructor's local
// strings.
QByteArray Bytes(std::string_view latin1) { return QByteArray(latin1.data(), static_cast<qsizetype>(latin1.size())); }

// Builds one row and hands its items to the model, which owns them from appendRow on. The four
// search texts go on the first cell alone, where filterAcceptsRow reads them.
void AddRow(QStandardItemModel* model, const QString (&texts)[kColumns], bool dim, const QColor& dimColour,
            std::string_view path, std::string_view own, std::string_view reason, std::string_view detail) {
  QList<QStandardItem*> items;
  for (const QString& text : texts) {
    auto* item = new QStandardItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setToolTip(text);
    if (dim) item->setForeground(dimColour);
    items << item;
  }
  items[kNode]->setData(Bytes(path), kPathRole);
  items[kNode]->setData(Bytes(own), kTextRole);
  items[kNode]->setData(Bytes(reason), kReasonRole);
  items[kNode]->setData(Bytes(detail), kDetailRole);
  model->appendRow(items);
}

// Indents by two spaces for each level below the first, after the entry number padded to two
// places: entry 7 at level 3 gives " 7", two spaces, four more, then the text. A negative level
// counts as 1, as it does for the path.
QString NodeText(const explain::NodeExplanation& node) {
  const int depth = node.level < 0 ? 1 : node.level;
  return QString::number(node.entry).rightJustified(2) + QStringLiteral("  ") +
         QString(2 * (depth - 1), QLatin1Char(' ')) + FromLatin1(node.text);
}

QString CountText(int shown, int all) {
  // Tested before the zero case, so an empty table reads "0 filas" and not "Sin resultados"; 12
  // rows out of 40 read "12 de 40 filas".
  if (shown == all) return QStringLiteral("%1 filas").arg(all);
  if (shown == 0) return QStringLiteral("Sin resultados (de %1 filas)").arg(all);
  return QStringLiteral("%1 de %2 filas").arg(shown).arg(all);
}

}  // namespace

ExplainWindow::ExplainWindow(const explain::Explanation& explanation, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Explicar el menú"));
  setObjectName(QStringLiteral("explainWindow"));
  auto* layout = new QVBoxLayout(this);

  // The menu as a whole in plain words; the module's terms in the tooltip (a line that
  // is detail alone, the request of the call, only there).
  QStringList menu, menuDetail;
  // An empty plain line goes to the tooltip alone, while a line past the end of menuPlain falls
  // back to its detail text. With words A, B, C and plain lines "a" and "", the label shows a and
  // C, the tooltip A, B and C.
  for (std::size_t i = 0; i < explanation.menuWords.size(); ++i) {
    const std::string* plain = i < explanation.menuPlain.size() ? &explanation.menuPlain[i] : nullptr;
    if (plain && !plain->empty()) menu << FromLatin1(*plain);
    if (!plain) menu << FromLatin1(explanation.menuWords[i]);
    menuDetail << FromLatin1(explanation.menuWords[i]);
  }
  auto* summary = new QLabel(menu.join(QLatin1Char('\n')));
  summary->setObjectName(QStringLiteral("explainSummary"));
  summary->setToolTip(menuDetail.join(QLatin1Char('\n')));
  summary->setAccessibleDescription(menuDetail.join(QLatin1Char('\n')));
  summary->setWordWrap(true);
  summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(summary);

  filter_ = new QLineEdit;
  filter_->setObjectName(QStringLiteral("explainFilter"));
  filter_->setAccessibleName(QStringLiteral("Filtrar"));
  filter_->setPlaceholderText(QStringLiteral("Filtrar por nodo, su ruta o la razón…"));
  filter_->setClearButtonEnabled(true);
  // The clear button is a tool button of the entry's own making: named as it acts.
  for (auto* button : filter_->findChildren<QToolButton*>()) {
    button->setAccessibleName(QStringLiteral("Borrar el filtro"));
    button->setToolTip(QStringLiteral("Borrar el filtro"));
  }
  layout->addWidget(filter_);
  count_ = new QLabel;
  count_->setObjectName(QStringLiteral("explainCount"));
  layout->addWidget(count_);

  rows_ = new QStandardItemModel(0, kColumns, this);
  rows_->setHorizontalHeaderLabels({QStringLiteral("Nodo"), QStringLiteral("Mostrado"), QStringLiteral("Razón"),
                                    QStringLiteral("Qué haría"), QStringLiteral("Detalle")});
  const QColor dim = palette().color(QPalette::Disabled, QPalette::Text);
  std::vector<std::string> above;  // the texts of the entries above, one per depth
  for (const auto& node : explanation.nodes) {
    const auto depth = static_cast<std::size_t>(node.level < 0 ? 1 : node.level);
    // Drops what the previous nodes left at this depth or deeper. After A, B and C at levels 1, 2
    // and 3, a node D at level 2 keeps only A, and its path is "A D".
    above.resize(depth - 1);
    std::string path;
    for (const auto& t : above) path += t + ' ';
    path += node.text;
    // The detail: why in the module's terms, then what accepting does in them.
    QString detail = FromLatin1(node.reasonWords);
    if (!node.actionWords.empty()) detail += QLatin1Char('\n') + FromLatin1(node.actionWords);
    const QString texts[kColumns] = {NodeText(node),
                                     node.shown ? QStringLiteral("sí, fila %1").arg(node.row) : QStringLiteral("no"),
                                     FromLatin1(node.reasonPlain), FromLatin1(node.actionPlain), detail};
    // The action texts are shown but not handed over for searching, so typing words found only
    // there does not find the row.
    AddRow(rows_, texts, !node.shown, dim, path, node.text, node.reasonPlain, node.reasonWords);
    above.push_back(node.text);
  }
  for (const auto& control : explanation.controls) {
    const QString name = QStringLiteral("control %1 (campo %2)").arg(FromLatin1(control.name)).arg(control.field);
    const QString texts[kColumns] = {name, FromLatin1(explain::StateWords(control.state)),
                                     FromLatin1(control.reasonPlain), QString(), FromLatin1(control.reasonWords)};
    const std::string nameLatin1 = qtview::ToLatin1(name);
    // The name serves as both path and own text, so a control can be found by whole words or by
    // letters in order.
    AddRow(rows_, texts, control.state != explain::ControlState::Shown, dim, nameLatin1, nameLatin1,
           control.reasonPlain, control.reasonWords);
  }
  auto* filterModel = new FilterModel(this);
  filterModel->setSourceModel(rows_);
  shown_ = filterModel;

  table_ = new QTableView;
  table_->setObjectName(QStringLiteral("explainTable"));
  table_->setAccessibleName(QStringLiteral("Nodos y controles"));
  table_->setModel(shown_);
  table_->verticalHeader()->hide();
  // Wrapped texts take the height they need at the columns' widths as they end up, for the
  // rows the filter shows.
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setWordWrap(true);
  table_->setAlternatingRowColors(true);
  // The four fixed widths add up to 890, and the stretched last column takes what remains of the
  // window's width.
  table_->setColumnWidth(kNode, 270);
  table_->setColumnWidth(kShown, 80);
  table_->setColumnWidth(kReason, 300);
  table_->setColumnWidth(kAction, 240);
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  layout->addWidget(table_, 1);

  connect(filter_, &QLineEdit::textChanged, this, [this, filterModel](const QString& text) {
    // Has to come before VisibleRows, which would otherwise count the rows of the old query.
    filterModel->SetQuery(text);
    const QString counted = CountText(VisibleRows(), rows_->rowCount());
    count_->setText(counted);
    // The entry keeps the focus while the user types: a screen reader hears the count there.
    filter_->setAccessibleDescription(counted);
  });
  count_->setText(CountText(rows_->rowCount(), rows_->rowCount()));
  resize(1320, 680);
}

void ExplainWindow::SetFilter(const QString& text) {
  // setText emits textChanged, which does the filtering and counting. Equal text is left alone
  // because setting it again would still move the cursor and clear the undo history.
  if (filter_->text() != text) filter_->setText(text);
}

int ExplainWindow::VisibleRows() const { return shown_->rowCount(); }

// The row is looked up in the proxy, not in rows_; a row or column out of range gives an invalid
// index and so an empty string.
QString ExplainWindow::Cell(int row, int column) const { return shown_->index(row, column).data().toString(); }

}  // namespace kw::demo
