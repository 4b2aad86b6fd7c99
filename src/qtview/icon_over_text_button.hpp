// A push button that shows its icon above its text: the layout gives these buttons the
// room of an icon over one line of text, too narrow for the two side by side.
// GUI thread.
#pragma once

#include <QPushButton>

namespace kw::qtview {

class IconOverTextButton final : public QPushButton {
  Q_OBJECT

 public:
  using QPushButton::QPushButton;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace kw::qtview
