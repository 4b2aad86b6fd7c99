#include "qtview/message_box_dialog.hpp"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>

#include "qtview/qstring_latin1.hpp"

namespace kw::qtview {
namespace {

QMessageBox::Icon IconOf(Icon icon) {
  // clang-format off
  switch (icon) {
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Information: return QMessageBox::Information;
    case Icon::None: break;
  }
  // clang-format on
  return QMessageBox::NoIcon;
}

// What a screen reader says for the box's icon.
QString IconName(Icon icon) {
  // clang-format off
  switch (icon) {
    case Icon::Exclamation: return QStringLiteral("Advertencia");
    case Icon::Information: return QStringLiteral("Información");
    case Icon::None: break;
  }
  // clang-format on
  return {};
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
  // A line break is "|" or the system's own carriage return and line feed; either is
  // drawn as one, and a screen reader reads the same one line feed.
  setText(FromLatin1(request.text)
              .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
              .replace(QLatin1Char('|'), QLatin1Char('\n')));
  setIcon(IconOf(request.icon));
  if (auto* icon = findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label")))
    icon->setAccessibleName(IconName(request.icon));
  const std::int32_t offered = request.buttons == 0 ? static_cast<std::int32_t>(Button::Ok) : request.buttons;
  for (const auto& b : kBoxButtons) {
    const auto code = static_cast<std::int32_t>(b.code);
    if ((offered & code) == 0) continue;
    QPushButton* button = addButton(QString::fromUtf8(b.text), b.role);
    button->setObjectName(QStringLiteral("button%1").arg(code));
    codes_[button] = b.code;
    if (code == request.defaultButton) setDefaultButton(button);
    if (code == static_cast<std::int32_t>(Button::Cancel)) setEscapeButton(button);
  }
  // The row of buttons passes the focus on to its button, and so would report it as its
  // own as well: the focused button alone has it.
  if (auto* row = findChild<QDialogButtonBox*>()) row->setFocusProxy(nullptr);
}

kw::Button MessageBoxDialog::Answer() const {
  const auto it = codes_.find(clickedButton());
  return it == codes_.end() ? SafeAnswer(request_) : it->second;
}

kw::Button MessageBoxDialog::Ask(const MessageBoxRequest& request, QWidget* parent) {
  MessageBoxDialog box(request, parent);
  box.exec();
  return box.Answer();
}

}  // namespace kw::qtview
