/*
 * Measures a font once into two pixel sizes of at least 1, then scales layout units by them,
 * rounding to the nearest pixel.
 */
#include "qtview/dialog_units.hpp"

#include <QFontMetrics>

namespace kw::qtview {

DialogUnits::DialogUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  // The average width over the 52 letters, rounded to the nearest pixel.
  const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  baseWidth_ = qMax(1, (letters / 26 + 1) / 2);
  baseHeight_ = qMax(1, metrics.height());
}

// With a base width of 6, 3 units are 4.5 pixels: (18 + 2) / 4 gives 5.
int DialogUnits::X(int units) const { return (units * baseWidth_ + 2) / 4; }
int DialogUnits::Y(int units) const { return (units * baseHeight_ + 4) / 8; }

QRect DialogUnits::Rect(int x, int y, int width, int height) const { return QRect(X(x), Y(y), X(width), Y(height)); }

}  // namespace kw::qtview
