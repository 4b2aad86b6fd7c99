#include "qtview/drop_list.hpp"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>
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

void DropList::showPopup() {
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
