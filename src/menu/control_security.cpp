#include "menu/control_security.hpp"

#include <algorithm>
#include <string>

#include "runtime/latin1.hpp"
#include "usercontext/globals.hpp"
#include "usercontext/module_names.hpp"
#include "usercontext/siblings.hpp"

namespace kw::menu {
namespace {

using usercontext::kMenuProcedure;
using usercontext::kModuleName;

std::string FirstChar(std::string_view text) { return std::string(text.substr(0, 1)); }

// The one pass over the controls: `decided` hears of each control as soon as its rights
// are known, before the next one is asked for.
template <class Decided>
std::string DecideControlRights(tree::ProcedureData& data, std::uint8_t request, Decided decided) {
  auto& outside = usercontext::Outside();
  const auto application = QOR::APLICACION.Get();
  data.QORQUEUECTL.Free();
  data.loc.CTRLSECMODE = FirstChar(outside.LEERSPR(application.View(), kMenuProcedure));

  for (const auto& control : kRightsControls) {
    data.QORQUEUECTL.Buffer().NOMBRECONTROL = control.name;
    data.QORQUEUECTL.Add();
    if (data.loc.CTRLSECMODE != std::string_view("1")) {
      decided(control, false, ControlEffect::None);
      continue;
    }

    const auto group = QOR::GRUPO.Get();
    data.loc.SCC = outside.LEERSCC(application.View(), kMenuProcedure, control.name, group.View());
    decided(control, true, RightsEffect(data.loc.SCCNOEJEC(), data.loc.SCCVER(), request));
  }
  return std::string(data.loc.CTRLSECMODE.View());
}

}  // namespace

std::uint8_t MenuRight() {
  const auto user = QOR::USUARIO.Get();
  const auto application = QOR::APLICACION.Get();
  return usercontext::Outside().O_VERIFI(user.View(), application.View(), kMenuProcedure);
}

std::uint8_t RightsSum() {
  return static_cast<std::uint8_t>(QOR::A_ADI.load() + QOR::A_MOD.load() + QOR::A_BOR.load() +
                                   QOR::A_VERONLY.load());
}

std::string RightsMode() {
  const auto application = QOR::APLICACION.Get();
  return FirstChar(usercontext::Outside().LEERSPR(application.View(), kMenuProcedure));
}

ControlEffect RightsEffect(char sccNoEjec, char sccVer, std::uint8_t request) {
  if (sccNoEjec == '1') return UpperLatin1(sccVer) == 'D' ? ControlEffect::Disable : ControlEffect::Hide;
  if (sccNoEjec == '2' && request == +Request::Change && sccVer != ' ') return ControlEffect::Disable;
  return ControlEffect::None;
}

void ApplyControlRights(MenuData& data, std::uint8_t request) {
  DecideControlRights(data, request, [&](const RightsControl& control, bool, ControlEffect effect) {
    switch (effect) {
      case ControlEffect::Disable:
        data.window->SetProperty(+control.field, PropertyCode::Disable, 1);
        break;
      case ControlEffect::Hide:
        data.window->SetProperty(+control.field, PropertyCode::Hide, 1);
        break;
      case ControlEffect::None:
        break;
    }
  });
}

ControlRightsReport ReadControlRights(tree::ProcedureData& data, std::uint8_t request) {
  ControlRightsReport report;
  report.mode = DecideControlRights(data, request, [&](const RightsControl& control, bool asked, ControlEffect effect) {
    report.controls.push_back({&control, asked, asked ? std::string(data.loc.SCC.View()) : std::string(), effect});
  });
  return report;
}

void AltF11Step() {
  std::string name(kMenuProcedure);
  std::replace(name.begin(), name.end(), ':', '_');
  const auto application = QOR::APLICACION.Get();
  usercontext::Outside().O_TRAERTF(name, application.View(), kModuleName, kMenuProcedure);
}

SecurityOutcome AltF12Step(MenuData& data) {
  MessageBoxRequest box;
  box.text =
      "Define Seguridad en " + std::string(kModuleName) + "| para el Procedimiento :| ? " + std::string(kMenuProcedure);
  box.caption = Upper(kModuleName) + " VERSION " + QOR::CNFOPCION.Clipped();
  box.icon = Icon::Information;
  box.buttons = Button::Yes | Button::Cancel;
  box.defaultButton = static_cast<std::int32_t>(Button::Cancel);
  box.style = BoxStyle::SecurityQuestion;
  const std::int32_t answer = data.window->MessageBox(std::move(box));

  if (answer == static_cast<std::int32_t>(Button::Cancel)) return SecurityOutcome::Cancelled;
  if (answer != static_cast<std::int32_t>(Button::Yes)) return SecurityOutcome::Done;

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
