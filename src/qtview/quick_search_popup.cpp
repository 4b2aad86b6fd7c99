#include "qtview/quick_search_popup.hpp"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "qtview/qstring_latin1.hpp"

namespace kw::qtview {
namespace {

constexpr int kRowRole = Qt::UserRole + 1;

// The row's text with its matched characters in bold, then its path in grey.
QString ResultHtml(const QuickSearch& search, const QuickResult& r) {
  const std::string& text = search.Text(r.row);
  QString html;
  for (int i = 0; i < static_cast<int>(text.size()); ++i) {
    const QString c = FromLatin1(std::string_view(&text[static_cast<std::size_t>(i)], 1)).toHtmlEscaped();
    const bool bold = std::find(r.marked.begin(), r.marked.end(), i) != r.marked.end();
    html += bold ? QStringLiteral("<b>%1</b>").arg(c) : c;
  }
  QStringList path;
  const auto above = search.Ancestors(r.row);
  // The top row is every node's: the path starts below it.
  for (std::size_t i = above.size() > 1 ? 1 : above.size(); i < above.size(); ++i) {
    path << FromLatin1(search.Text(above[i])).toHtmlEscaped();
  }
  if (!path.isEmpty()) html += QStringLiteral("<br><small><i>%1</i></small>").arg(path.join(QStringLiteral(" › ")));
  return html;
}

QString ResultText(const QuickSearch& search, const QuickResult& r) {
  QStringList path;
  const auto above = search.Ancestors(r.row);
  for (std::size_t i = above.size() > 1 ? 1 : above.size(); i < above.size(); ++i) path << FromLatin1(search.Text(above[i]));
  path << FromLatin1(search.Text(r.row));
  return path.join(QStringLiteral(" › "));
}

}  // namespace

QuickSearchPopup::QuickSearchPopup(const QuickSearch& search, std::function<std::vector<std::string>()> recent,
                                   QWidget* parent)
    : QFrame(parent), search_(search), recent_(std::move(recent)) {
  // A panel inside the window, not a window of its own, so that a screen reader finds it
  // in the window it serves.
  setAutoFillBackground(true);
  hide();
  setObjectName(QStringLiteral("quickSearch"));
  setFrameShape(QFrame::StyledPanel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  entry_ = new QLineEdit(this);
  entry_->setObjectName(QStringLiteral("quickSearchEntry"));
  entry_->setAccessibleName(QStringLiteral("Búsqueda rápida"));
  entry_->setPlaceholderText(QStringLiteral("Búsqueda rápida"));
  results_ = new QListWidget(this);
  results_->setObjectName(QStringLiteral("quickSearchResults"));
  results_->setAccessibleName(QStringLiteral("Resultados"));
  results_->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(entry_);
  layout->addWidget(results_);
  entry_->installEventFilter(this);
  connect(entry_, &QLineEdit::textEdited, this, &QuickSearchPopup::Refill);
  connect(entry_, &QLineEdit::returnPressed, this, &QuickSearchPopup::Pick);
  connect(results_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    results_->setCurrentItem(item);
    Pick();
  });
}

void QuickSearchPopup::Open(QWidget* over) {
  entry_->clear();
  Refill();
  const QPoint at = over->mapTo(parentWidget(), QPoint(0, 0));
  setGeometry(at.x(), at.y(), over->width(), qMin(over->height(), qMax(over->height() * 2 / 3, 200)));
  show();
  raise();
  entry_->setFocus(Qt::OtherFocusReason);
}

void QuickSearchPopup::Refill() {
  results_->clear();
  const auto found = search_.Find(ToLatin1(entry_->text()), recent_ ? recent_() : std::vector<std::string>{});
  for (const auto& r : found) {
    auto* item = new QListWidgetItem(results_);
    item->setData(kRowRole, r.row);
    item->setData(Qt::AccessibleTextRole, ResultText(search_, r));
    auto* label = new QLabel(ResultHtml(search_, r));
    label->setTextFormat(Qt::RichText);
    label->setContentsMargins(4, 2, 4, 2);
    item->setSizeHint(label->sizeHint());
    results_->setItemWidget(item, label);
  }
  if (results_->count() > 0) results_->setCurrentRow(0);
}

void QuickSearchPopup::Pick() {
  QListWidgetItem* item = results_->currentItem();
  if (!item) return;
  const int row = item->data(kRowRole).toInt();
  hide();
  emit Picked(row);
}

bool QuickSearchPopup::eventFilter(QObject* watched, QEvent* event) {
  if (watched == entry_ && event->type() == QEvent::FocusOut) {
    // Leaving the entry for anything outside the panel closes it.
    QMetaObject::invokeMethod(this, [this] {
      if (isVisible() && !isAncestorOf(QApplication::focusWidget())) hide();
    }, Qt::QueuedConnection);
    return false;
  }
  if (watched == entry_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const int count = results_->count();
    int now = results_->currentRow();
    switch (key->key()) {
      case Qt::Key_Down: now = count == 0 ? -1 : qMin(now + 1, count - 1); break;
      case Qt::Key_Up: now = count == 0 ? -1 : qMax(now - 1, 0); break;
      case Qt::Key_Escape: hide(); return true;
      default: return false;
    }
    results_->setCurrentRow(now);
    return true;
  }
  return QFrame::eventFilter(watched, event);
}

}  // namespace kw::qtview
