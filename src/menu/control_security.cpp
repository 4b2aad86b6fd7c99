/*
 * Asks the rights service what the user may do in the menu and turns its answers into effects on
 * controls. Deciding and applying are separate: DecideControlRights fills a report and calls back
 * for each control, and ApplyControlDecision changes the window. The user, group and application
 * come from the QOR globals at the time of each call. Deciding also fills QORQUEUECTL, which the
 * Alt+F12 step later hands to QOR045, so it has to run first.
 */
#include "menu/control_security.hpp"

#include <algorithm>
#include <string>

#include "runtime/latin1.hpp"
#include "usercontext/globals.hpp"
#include "usercontext/menu_messages.hpp"
#include "usercontext/module_names.hpp"
#include "usercontext/siblings.hpp"

namespace kw::menu {
namespace {

using usercontext::kMenuProcedure;
using usercontext::kModuleName;

std::string FirstChar(std::string_view text) { return std::string(text.substr(0, 1)); }

}  // namespace

std::uint8_t MenuRight() {
  const auto user = QOR::USUARIO.Get();
  const auto application = QOR::APLICACION.Get();
  return usercontext::Outside().O_VERIFI(user.View(), application.View(), kMenuProcedure);
}

std::uint8_t RightsSum() {
  // The cast keeps the low eight bits of the sum: 1 + 1 + 0 + 0 gives 2, while a total of 256
  // would give 0.
  return static_cast<std::uint8_t>(QOR::A_ADI.load() + QOR::A_MOD.load() + QOR::A_BOR.load() + QOR::A_VERONLY.load());
}

std::string RightsMode() {
  const auto application = QOR::APLICACION.Get();
  return FirstChar(usercontext::Outside().LEERSPR(application.View(), kMenuProcedure));
}

// The first character chooses the rule, the second refines it. '1' with 'd' or 'D' disables, and
// '1' with anything else hides. '2' disables when the request is Change and the second character
// is not blank; '2' with a blank, or with another request, changes nothing.
ControlEffect RightsEffect(char sccNoEjec, char sccVer, std::uint8_t request) {
  if (sccNoEjec == '1') return UpperLatin1(sccVer) == 'D' ? ControlEffect::Disable : ControlEffect::Hide;
  if (sccNoEjec == '2' && request == +Request::Change && sccVer != ' ') return ControlEffect::Disable;
  return ControlEffect::None;
}

ControlRightsReport DecideControlRights(tree::ProcedureData& data, std::uint8_t request,
                                        const ControlDecided& decided) {
  auto& outside = usercontext::Outside();
  const auto application = QOR::APLICACION.Get();
  // Emptied first, so that deciding again does not add the same control names twice.
  data.QORQUEUECTL.Free();
  data.loc.CTRLSECMODE = FirstChar(outside.LEERSPR(application.View(), kMenuProcedure));
  ControlRightsReport report;
  report.mode = data.loc.CTRLSECMODE.View();
  report.controls.reserve(kRightsControls.size());

  for (const auto& control : kRightsControls) {
    data.QORQUEUECTL.Buffer().NOMBRECONTROL = control.name;
    data.QORQUEUECTL.Add();
    auto& decision = report.controls.emplace_back();
    decision.control = &control;
    // In any other mode the service is not asked: the control is still queued and reported, with
    // asked false and no effect.
    if (data.loc.CTRLSECMODE == std::string_view("1")) {
      const auto group = QOR::GRUPO.Get();
      data.loc.SCC = outside.LEERSCC(application.View(), kMenuProcedure, control.name, group.View());
      decision.asked = true;
      decision.code = data.loc.SCC.View();
      decision.effect = RightsEffect(data.loc.SCCNOEJEC(), data.loc.SCCVER(), request);
    }
    if (decided) decided(decision);
  }
  return report;
}

void ApplyControlDecision(Window& window, const ControlDecision& decision) {
  switch (decision.effect) {
    case ControlEffect::Disable:
      window.SetProperty(+decision.control->field, PropertyCode::Disable, 1);
      break;
    case ControlEffect::Hide:
      window.SetProperty(+decision.control->field, PropertyCode::Hide, 1);
      break;
    // Leaves the control as it is; an earlier Disable or Hide is not undone here.
    case ControlEffect::None:
      break;
  }
}

void AltF11Step() {
  std::string name(kMenuProcedure);
  // The name goes out in two forms: first with each colon turned into an underscore, and last as
  // it stands.
  std::replace(name.begin(), name.end(), ':', '_');
  const auto application = QOR::APLICACION.Get();
  usercontext::Outside().O_TRAERTF(name, application.View(), kModuleName, kMenuProcedure);
}

SecurityOutcome AltF12Step(MenuData& data) {
  MessageBoxRequest box;
  box.text = usercontext::SecurityQuestionText();
  box.caption = usercontext::SecurityQuestionCaption(QOR::CNFOPCION.Clipped());
  box.icon = Icon::Information;
  box.buttons = Button::Yes | Button::Cancel;
  box.defaultButton = static_cast<std::int32_t>(Button::Cancel);
  box.style = BoxStyle::SecurityQuestion;
  const Button answer = data.window->MessageBox(std::move(box));

  if (answer == Button::Cancel) return SecurityOutcome::Cancelled;
  // An answer that is neither Yes nor Cancel counts as Done, so the caller carries on as if the
  // key had been dealt with.
  if (answer != Button::Yes) return SecurityOutcome::Done;

  // Set before the right is checked, so QOR:PROCESO names the menu even when the outcome is
  // Refused.
  QOR::PROCESO.Set(kMenuProcedure);
  const auto user = QOR::USUARIO.Get();
  const auto application = QOR::APLICACION.Get();
  if (usercontext::Outside().O_VERIFI(user.View(), application.View(), "QOR045") == 0) {
    return SecurityOutcome::Refused;
  }
  usercontext::Outside().QOR045(data.QORQUEUECTL, data.QORQUEUECMP);
  return SecurityOutcome::Done;
}

}  // namespace kw::menu
