#include "qtview/quick_search_popup.hpp"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>

#include "qtview/qstring_latin1.hpp"
#include "qtview/quick_search_results.hpp"

namespace kw::qtview {
namespace {

// A screen reader meets the panel as a named pane of its window, not as a bare frame.
QAccessibleInterface* AccessiblePanel(const QString& className, QObject* object) {
  if (className != QLatin1String(QuickSearchPopup::staticMetaObject.className()) || !object->isWidgetType()) {
    return nullptr;
  }
  return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Pane);
}

QString CountText(int count, bool typed, int withheld) {
  if (withheld > 0) {
    const QString available = count == 0   ? QStringLiteral("Ninguno disponible")
                              : count == 1 ? QStringLiteral("1 disponible")
                                           : QStringLiteral("%1 disponibles").arg(count);
    return available +
           (withheld == 1 ? QStringLiteral(", 1 no disponible") : QStringLiteral(", %1 no disponibles").arg(withheld));
  }
  if (count == 0) return QStringLiteral("Sin resultados");
  if (!typed) return count == 1 ? QStringLiteral("1 reciente") : QStringLiteral("%1 recientes").arg(count);
  return count == 1 ? QStringLiteral("1 resultado") : QStringLiteral("%1 resultados").arg(count);
}

}  // namespace

QuickSearchPopup::QuickSearchPopup(const search::QuickSearch& search, std::function<std::vector<std::string>()> recent,
                                   QWidget* parent)
    : QFrame(parent), search_(search), recent_(std::move(recent)) {
  static const bool factory = [] {
    QAccessible::installFactory(&AccessiblePanel);
    return true;
  }();
  (void)factory;
  // A panel inside the window, not a window of its own, so that a screen reader finds it
  // in the window it serves.
  setAutoFillBackground(true);
  hide();
  setObjectName(QStringLiteral("quickSearch"));
  setAccessibleName(QStringLiteral("Búsqueda rápida"));
  setFrameShape(QFrame::StyledPanel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  entry_ = new QLineEdit(this);
  entry_->setObjectName(QStringLiteral("quickSearchEntry"));
  entry_->setAccessibleName(QStringLiteral("Búsqueda rápida"));
  entry_->setPlaceholderText(QStringLiteral("Búsqueda rápida"));
  count_ = new QLabel(this);
  count_->setObjectName(QStringLiteral("quickSearchCount"));
  QPalette grey = count_->palette();
  grey.setColor(QPalette::WindowText, grey.color(QPalette::PlaceholderText));
  count_->setPalette(grey);
  model_ = new QuickResultsModel(search_, this);
  results_ = new QListView(this);
  results_->setObjectName(QStringLiteral("quickSearchResults"));
  results_->setAccessibleName(QStringLiteral("Resultados"));
  // The keyboard stays in the entry: the list shows what Enter would start.
  results_->setFocusPolicy(Qt::NoFocus);
  results_->setSelectionMode(QAbstractItemView::SingleSelection);
  results_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  results_->setUniformItemSizes(true);
  results_->setItemDelegate(new QuickResultDelegate(results_));
  results_->setModel(model_);
  layout->addWidget(entry_);
  layout->addWidget(count_);
  layout->addWidget(results_);
  reason_ = new QLabel(this);
  reason_->setObjectName(QStringLiteral("quickSearchReason"));
  reason_->setAccessibleName(QStringLiteral("Motivo"));
  reason_->setWordWrap(true);
  reason_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  reason_->hide();
  layout->addWidget(reason_);
  entry_->installEventFilter(this);
  connect(entry_, &QLineEdit::textEdited, this, &QuickSearchPopup::Refill);
  connect(entry_, &QLineEdit::returnPressed, this, [this] { Pick(false); });
  // A click does what Enter does: the result clicked is picked.
  connect(results_, &QListView::clicked, this, [this](const QModelIndex& index) {
    if (!index.isValid()) return;
    Choose(index.row());
    Pick(true);
  });
}

void QuickSearchPopup::Open(QWidget* over) {
  if (!isVisible()) {
    QWidget* had = QApplication::focusWidget();
    before_ = had && !isAncestorOf(had) ? had : nullptr;
  }
  entry_->clear();
  const QPoint at = over->mapTo(parentWidget(), QPoint(0, 0));
  setGeometry(at.x(), at.y(), over->width(), qMin(over->height(), qMax(over->height() * 2 / 3, 200)));
  show();
  raise();
  entry_->setFocus(Qt::OtherFocusReason);
  Refill();
}

void QuickSearchPopup::Close(bool giveBack) {
  if (!isVisible()) return;
  // The focus goes back before the panel hides, so that hiding moves it nowhere else.
  QWidget* back = before_;
  if (giveBack && back && back->isVisible() && back->isEnabled() && back->window() == window()) {
    back->setFocus(Qt::OtherFocusReason);
  }
  hide();
}

void QuickSearchPopup::hideEvent(QHideEvent* event) {
  // Nothing of a closed panel stays for a screen reader to find.
  model_->SetResults({});
  current_ = -1;
  QFrame::hideEvent(event);
}

void QuickSearchPopup::SetWithheld(const WithheldOffers* offers) {
  withheld_ = offers;
  if (isVisible()) Refill();
}

void QuickSearchPopup::Refill() {
  const std::string typed = ToLatin1(entry_->text());
  auto found = search_.Find(typed, recent_ ? recent_() : std::vector<std::string>{});
  std::vector<int> withheld = withheld_ ? FindWithheld(*withheld_, typed) : std::vector<int>{};
  const int available = static_cast<int>(found.size());
  const int refused = static_cast<int>(withheld.size());
  const int count = available + refused;
  model_->SetResults(std::move(found), withheld_, std::move(withheld));
  current_ = -1;
  reason_->clear();
  reason_->hide();
  const QString counted = CountText(available, !search::QuickQuery(typed).Empty(), refused);
  count_->setText(counted);
  if (count > 0) {
    Choose(0);
  } else {
    Tell(counted);
  }
}

void QuickSearchPopup::Choose(int result) {
  const int count = model_->rowCount();
  if (result < 0 || result >= count) return;
  current_ = result;
  const QModelIndex at = model_->index(result);
  results_->selectionModel()->select(at, QItemSelectionModel::ClearAndSelect);
  results_->scrollTo(at);
  QString said = at.data(Qt::AccessibleTextRole).toString();
  // A withheld entry is said with why.
  if (const QString why = at.data(Qt::AccessibleDescriptionRole).toString(); !why.isEmpty())
    said += QStringLiteral(": ") + why;
  Tell(QStringLiteral("%1 de %2: %3").arg(result + 1).arg(count).arg(said));
}

void QuickSearchPopup::Tell(const QString& said) {
  // The entry keeps the focus: a screen reader hears what changed as its description.
  entry_->setAccessibleDescription(said);
}

void QuickSearchPopup::Pick(bool byMouse) {
  if (current_ < 0) return;
  if (const WithheldOffer* offer = model_->Withheld(current_)) {
    // Nothing to open: the panel stays, says why and keeps the keyboard in the entry.
    const QString told = WithheldTold(*offer);
    reason_->setText(told);
    reason_->setAccessibleDescription(told);
    reason_->show();
    Tell(told);
    entry_->setFocus(Qt::OtherFocusReason);
    return;
  }
  const int row = model_->Result(current_).row;
  hide();
  emit Picked(row, byMouse);
}

bool QuickSearchPopup::eventFilter(QObject* watched, QEvent* event) {
  if (watched == entry_ && event->type() == QEvent::FocusOut) {
    // Leaving the entry for anything outside the panel closes it.
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (isVisible() && !isAncestorOf(QApplication::focusWidget())) hide();
        },
        Qt::QueuedConnection);
    return false;
  }
  if (watched == entry_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const int count = model_->rowCount();
    // Down on the last result and Up on the first stay where they are.
    switch (key->key()) {
      case Qt::Key_Down:
        Choose(qMin(current_ + 1, count - 1));
        return true;
      case Qt::Key_Up:
        Choose(qMax(current_ - 1, 0));
        return true;
      case Qt::Key_PageDown:
        Choose(qMin(current_ + 10, count - 1));
        return true;
      case Qt::Key_PageUp:
        Choose(qMax(current_ - 10, 0));
        return true;
      case Qt::Key_Escape:
        Close(true);
        return true;
      default:
        return false;
    }
  }
  return QFrame::eventFilter(watched, event);
}

}  // namespace kw::qtview
