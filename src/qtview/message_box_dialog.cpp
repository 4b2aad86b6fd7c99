#include "qtview/message_box_dialog.hpp"

#include <QPushButton>

#include "qtview/qstring_latin1.hpp"

namespace kw::qtview {
namespace {

QMessageBox::Icon IconOf(Icon icon) {
  switch (icon) {
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Information: return QMessageBox::Information;
    case Icon::None: break;
  }
  return QMessageBox::NoIcon;
}

struct BoxButton {
  Button code;
  QMessageBox::ButtonRole role;
  const char* text;  // UTF-8
};

constexpr BoxButton kBoxButtons[] = {
    {Button::Ok, QMessageBox::AcceptRole, "&Aceptar"},
    {Button::Yes, QMessageBox::YesRole, "&Sí"},
    {Button::No, QMessageBox::NoRole, "&No"},
    {Button::Abort, QMessageBox::RejectRole, "A&bortar"},
    {Button::Retry, QMessageBox::AcceptRole, "&Reintentar"},
    {Button::Ignore, QMessageBox::AcceptRole, "&Ignorar"},
    {Button::Cancel, QMessageBox::RejectRole, "&Cancelar"},
    {Button::Help, QMessageBox::HelpRole, "Ay&uda"},
};

}  // namespace

MessageBoxDialog::MessageBoxDialog(const MessageBoxRequest& request, QWidget* parent)
    : QMessageBox(parent), request_(request) {
  setWindowTitle(FromLatin1(request.caption));
  setText(FromLatin1(request.text).replace(QLatin1Char('|'), QLatin1Char('\n')));
  setIcon(IconOf(request.icon));
  const std::int32_t offered = request.buttons == 0 ? static_cast<std::int32_t>(Button::Ok) : request.buttons;
  for (const auto& b : kBoxButtons) {
    const auto code = static_cast<std::int32_t>(b.code);
    if ((offered & code) == 0) continue;
    QPushButton* button = addButton(QString::fromUtf8(b.text), b.role);
    button->setObjectName(QStringLiteral("button%1").arg(code));
    codes_[button] = code;
    if (code == request.defaultButton) setDefaultButton(button);
    if (code == static_cast<std::int32_t>(Button::Cancel)) setEscapeButton(button);
  }
}

std::int32_t MessageBoxDialog::Answer() const {
  const auto it = codes_.find(clickedButton());
  return it == codes_.end() ? SafeAnswer(request_) : it->second;
}

std::int32_t MessageBoxDialog::Ask(const MessageBoxRequest& request, QWidget* parent) {
  MessageBoxDialog box(request, parent);
  box.exec();
  return box.Answer();
}

}  // namespace kw::qtview
