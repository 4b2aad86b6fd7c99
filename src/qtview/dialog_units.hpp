// Dialog units to pixels: a window's layout is given in units of a quarter of its font's
// average character width and an eighth of its height, so it keeps its proportions on
// any screen and with any font size.
// GUI thread.
#pragma once

#include <QFont>
#include <QRect>

namespace kw::qtview {

class DialogUnits {
 public:
  DialogUnits() = default;
  explicit DialogUnits(const QFont& font);

  int X(int units) const;
  int Y(int units) const;
  QRect Rect(int x, int y, int width, int height) const;
  int BaseWidth() const { return baseWidth_; }
  int BaseHeight() const { return baseHeight_; }

 private:
  int baseWidth_ = 6;
  int baseHeight_ = 13;
};

}  // namespace kw::qtview
