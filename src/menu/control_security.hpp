// The user's rights over the menu: the right to open it at all, the rights bytes that
// decide the view-only mode, the rights mode, the per-control rights of the menu window,
// and the two security keys: Alt+F11 hands the procedure's names to the rights service,
// Alt+F12 opens the security definition of the menu. The menu runs them on its thread;
// the reading ones (the right, the bytes, the mode, ReadControlRights) on any thread.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "menu/menu_data.hpp"
#include "menu/menu_window.hpp"
#include "tree/procedure_data.hpp"

namespace kw::menu {

// The controls that carry rights, in their order, under the names the rights service
// knows them by (note the find entry's lower case).
struct RightsControl {
  std::string_view name;
  MenuField field;
};
constexpr std::array<RightsControl, 5> kRightsControls{{
    {"?Button1", MenuField::Button1},
    {"?loc:find", MenuField::LocFind},
    {"?Button7", MenuField::Button7},
    {"?Button4", MenuField::Button4},
    {"?Button8", MenuField::Button8},
}};

enum class ControlEffect : std::uint8_t { None, Disable, Hide };

// What a control's two-character rights code does to it for a menu called with `request`.
[[nodiscard]] ControlEffect RightsEffect(char sccNoEjec, char sccVer, std::uint8_t request);

// O_VERIFI for the menu procedure itself: 0 = the user may not open the menu.
std::uint8_t MenuRight();
// LOC:RIGHTS: the four rights bytes added as bytes; 0 makes the menu view-only.
std::uint8_t RightsSum();
// The procedure's rights mode: the first character of LEERSPR's answer.
std::string RightsMode();

// How one control's rights were decided.
struct ControlDecision {
  const RightsControl* control = nullptr;
  bool asked = false;  // LEERSCC was asked: the rights mode is "1"
  std::string code;    // its two characters, a short answer padded with blanks
  ControlEffect effect = ControlEffect::None;
};

struct ControlRightsReport {
  std::string mode;                       // LOC:CTRLSECMODE
  std::vector<ControlDecision> controls;  // in the order of kRightsControls
};

// Fills QORQUEUECTL, reads LOC:CTRLSECMODE and decides each control's rights, in the
// order of kRightsControls; `decided` hears of each control as soon as its rights are
// known, before the next one is asked for. Changes no control: the menu applies each
// decision as it hears of it (ApplyControlDecision).
using ControlDecided = std::function<void(const ControlDecision&)>;
[[nodiscard]] ControlRightsReport DecideControlRights(tree::ProcedureData& data, std::uint8_t request,
                                                      const ControlDecided& decided = {});
// Hides or disables the control as its rights say.
void ApplyControlDecision(Window& window, const ControlDecision& decision);

void AltF11Step();

enum class SecurityOutcome : std::uint8_t { Done, Cancelled, Refused };
[[nodiscard]] SecurityOutcome AltF12Step(MenuData& data);

}  // namespace kw::menu
