// Per-control rights of the menu window, and the two security keys: Alt+F11 hands the
// procedure's names to the rights service, Alt+F12 opens the security definition of the
// menu. Run on the menu's thread.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "tree/menu_fields.hpp"
#include "tree/procedure_data.hpp"

namespace kw::menu {

// The controls that carry rights, in their order, under the names the rights service
// knows them by (note the find entry's lower case).
struct RightsControl {
  std::string_view name;
  tree::MenuField field;
};
constexpr std::array<RightsControl, 5> kRightsControls{{
    {"?Button1", tree::MenuField::Button1},
    {"?loc:find", tree::MenuField::LocFind},
    {"?Button7", tree::MenuField::Button7},
    {"?Button4", tree::MenuField::Button4},
    {"?Button8", tree::MenuField::Button8},
}};

enum class ControlEffect : std::uint8_t { None, Disable, Hide };

// What a control's two-character rights code does to it for a menu called with `request`.
ControlEffect RightsEffect(char sccNoEjec, char sccVer, std::uint8_t request);

// Fills QORQUEUECTL and hides or disables the controls the user's rights say.
void ApplyControlRights(tree::ProcedureData& data, std::uint8_t request);

void AltF11Step();

enum class SecurityOutcome : std::uint8_t { Done, Cancelled, Refused };
SecurityOutcome AltF12Step(tree::ProcedureData& data);

}  // namespace kw::menu
