// The message box a window asks for, shown as a Qt box: its text ("|" breaks the line),
// caption, icon and the buttons it offers, each named "button<code>"; the default and the
// Escape button as the request gives them. GUI thread.
#pragma once

#include <QMessageBox>
#include <cstdint>
#include <map>

#include "runtime/message_box.hpp"

namespace kw::qtview {

class MessageBoxDialog final : public QMessageBox {
  Q_OBJECT

 public:
  explicit MessageBoxDialog(const MessageBoxRequest& request, QWidget* parent = nullptr);

  // The button pressed; the request's safe answer when none was.
  kw::Button Answer() const;

  // Shows the box modally and returns the answer.
  static kw::Button Ask(const MessageBoxRequest& request, QWidget* parent);

 private:
  MessageBoxRequest request_;
  std::map<QAbstractButton*, kw::Button> codes_;
};

}  // namespace kw::qtview
