#include "qtview/sheet_frame.hpp"

#include <QEvent>
#include <QPainter>
#include <QStyleOptionTabWidgetFrame>
#include <QToolButton>

namespace kw::qtview {

SheetTabBar::SheetTabBar(QWidget* parent) : QTabBar(parent) {
  for (QToolButton* button : findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
    const bool right = button->objectName() == QLatin1String("ScrollRightButton");
    button->setAccessibleName(right ? QStringLiteral("Pestañas siguientes") : QStringLiteral("Pestañas anteriores"));
  }
}

SheetFrame::SheetFrame(QWidget* parent) : QTabWidget(parent) { setTabBar(new SheetTabBar(this)); }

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
  QPixmap& cached = frame_[palette().currentColorGroup()];
  if (cached.size() != pixels || cached.devicePixelRatio() != ratio) {
    QPixmap frame(pixels);
    frame.setDevicePixelRatio(ratio);
    // Over the sheet's own background, when it fills one, the copy is a plain opaque one.
    frame.fill(autoFillBackground() ? palette().color(backgroundRole()) : QColor(Qt::transparent));
    QStyleOptionTabWidgetFrame at = option;
    at.rect.moveTopLeft(QPoint(0, 0));
    QPainter painter(&frame);
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &at, &painter, this);
    painter.end();
    cached = frame;
  }
  QPainter painter(this);
  // In bands of a few rows: the controls over the sheet cut its paint region into many
  // pieces, and a copy through more than about a hundred of them at once goes to Qt's
  // helper threads, whose waking takes longer than the copy itself.
  constexpr int kBandRows = 16;
  const QRect pane = option.rect;
  for (int y = 0; y < pane.height(); y += kBandRows) {
    const QRect band(0, y, pane.width(), qMin(kBandRows, pane.height() - y));
    painter.drawPixmap(pane.topLeft() + band.topLeft(), cached, QRectF(band.topLeft() * ratio, band.size() * ratio));
  }
}

void SheetFrame::changeEvent(QEvent* event) {
  // A new palette, style or font draws it anew.
  switch (event->type()) {
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::FontChange:
      for (auto& frame : frame_) frame = QPixmap();
      break;
    default:
      break;
  }
  QTabWidget::changeEvent(event);
}

}  // namespace kw::qtview
