#include "qtview/sheet_frame.hpp"

#include <QEvent>
#include <QPainter>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>

namespace kw::qtview {

void SheetFrame::paintEvent(QPaintEvent* event) {
  if (documentMode()) {
    QTabWidget::paintEvent(event);
    return;
  }
  QStyleOptionTabWidgetFrame option;
  initStyleOption(&option);
  // Where QTabWidget itself draws the frame: the pane beside the tab bar.
  option.rect = style()->subElementRect(QStyle::SE_TabWidgetTabPane, &option, this);
  const qreal ratio = devicePixelRatioF();
  const QSize pixels = option.rect.size() * ratio;
  if (frame_.size() != pixels) {
    QPixmap frame(pixels);
    frame.setDevicePixelRatio(ratio);
    // Over the sheet's own background, when it fills one, the copy is a plain opaque one.
    frame.fill(autoFillBackground() ? palette().color(backgroundRole()) : QColor(Qt::transparent));
    QStyleOptionTabWidgetFrame at = option;
    at.rect.moveTopLeft(QPoint(0, 0));
    QPainter painter(&frame);
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &at, &painter, this);
    painter.end();
    frame_ = frame;
  }
  QPainter painter(this);
  painter.drawPixmap(option.rect.topLeft(), frame_);
}

void SheetFrame::changeEvent(QEvent* event) {
  // A new palette, style or font, or the window made active or not, draws it anew.
  switch (event->type()) {
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::FontChange:
    case QEvent::ActivationChange:
    case QEvent::EnabledChange:
      frame_ = QPixmap();
      break;
    default:
      break;
  }
  QTabWidget::changeEvent(event);
}

}  // namespace kw::qtview
