// The tab sheet that frames a group of controls. Its frame is the same on every paint until
// its size or colours change, so it is drawn once into a pixmap (one for each colour group:
// active, inactive, disabled) and copied from there: the
// style draws it as outlines, which the raster engine fills row by row with helper threads,
// and that was the costliest part of a menu window's first frame.
// GUI thread.
#pragma once

#include <QPalette>
#include <QPixmap>
#include <QTabBar>
#include <QTabWidget>

namespace kw::qtview {

// The sheet's row of tabs; its scroll buttons are named in the application's language.
class SheetTabBar final : public QTabBar {
  Q_OBJECT

 public:
  explicit SheetTabBar(QWidget* parent = nullptr);
};

class SheetFrame final : public QTabWidget {
  Q_OBJECT

 public:
  explicit SheetFrame(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QPixmap frame_[QPalette::NColorGroups];
};

}  // namespace kw::qtview
