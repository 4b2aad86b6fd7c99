#include "qtview/drop_list.hpp"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QProxyStyle>
#include <QTimer>
#include <QWheelEvent>

namespace kw::qtview {

DropList::DropList(QWidget* parent) : QComboBox(parent) {
  setEditable(false);
  // `activated` would also follow the wheel and the keys on the closed list; a choice is
  // only what the open list hands back as it closes.
  connect(this, &QComboBox::activated, this, [this](int index) {
    if (popupOpen_) emit Chosen(index);
  });
}

namespace {

// The application's style but for the kind of popup a combo box opens. One shared by every
// list, made when the first one opens; the application owns it.
QStyle* ListPopupStyle() {
  class Style final : public QProxyStyle {
   public:
    explicit Style(const QString& base) : QProxyStyle(base) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
      if (hint == SH_ComboBox_Popup) return 0;
      return QProxyStyle::styleHint(hint, option, widget, returned);
    }
  };
  static QPointer<QStyle> style;
  if (!style) {
    style = new Style(QApplication::style()->name());
    style->setParent(QApplication::instance());
  }
  return style;
}

}  // namespace

void DropList::showPopup() {
  // The style is the widget's from the first opening on: setting it when the box is made
  // would cost every window's opening a restyle of the box.
  if (listPopup_ && style() != ListPopupStyle()) setStyle(ListPopupStyle());
  popupOpen_ = true;
  QComboBox::showPopup();
}

void DropList::hidePopup() {
  QComboBox::hidePopup();
  // The row clicked is reported right after the list closes, in the same turn.
  QTimer::singleShot(0, this, [this] { popupOpen_ = view()->isVisible(); });
}

void DropList::wheelEvent(QWheelEvent* event) { event->ignore(); }

void DropList::keyPressEvent(QKeyEvent* event) {
  const bool plain = (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
  switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
      if (plain) {
        showPopup();
        return;
      }
      break;
    default:
      if (plain && !event->text().isEmpty() && event->text().at(0).isPrint() && event->key() != Qt::Key_Space) {
        // Typing a letter looks the row up in the open list, where it chooses nothing.
        showPopup();
        QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text());
        QCoreApplication::sendEvent(view(), &copy);
        return;
      }
      break;
  }
  QComboBox::keyPressEvent(event);
}

}  // namespace kw::qtview
