/*
 * Lets the style draw the bevel alone, then paints the icon and the line of text as one block,
 * centred across and down inside a small margin.
 */
#include "qtview/icon_over_text_button.hpp"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace kw::qtview {

void IconOverTextButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  option.text.clear();
  option.icon = QIcon();
  painter.drawControl(QStyle::CE_PushButtonBevel, option);
  const QRect area = rect().adjusted(2, 1, -2, -1);
  const QSize iconArea = iconSize();
  const int textHeight = fontMetrics().height();
  const int shift = isDown() ? 1 : 0;
  // An area 40 high with a 16 pixel icon and 13 pixel text leaves 11, so 5 above. With too little
  // room the icon stays at the top and the text runs over below.
  const int top = area.top() + qMax(0, (area.height() - iconArea.height() - textHeight) / 2) + shift;
  icon().paint(
      &painter,
      QRect(area.left() + (area.width() - iconArea.width()) / 2 + shift, top, iconArea.width(), iconArea.height()),
      Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
  const QRect textArea(area.left() + shift, top + iconArea.height(), area.width(), textHeight);
  painter.drawItemText(textArea, Qt::AlignHCenter | Qt::AlignTop | Qt::TextShowMnemonic, palette(), isEnabled(), text(),
                       QPalette::ButtonText);
}

}  // namespace kw::qtview
