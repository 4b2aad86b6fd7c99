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

  // The code of the button pressed; the request's safe answer when none was.
  std::int32_t Answer() const;

  // Shows the box modally and returns the answer.
  static std::int32_t Ask(const MessageBoxRequest& request, QWidget* parent);

 private:
  MessageBoxRequest request_;
  std::map<QAbstractButton*, std::int32_t> codes_;
};

}  // namespace kw::qtview
