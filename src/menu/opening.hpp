// What an opening of the menu decides, once, for the menu and for anyone who explains
// it: the right to the menu, the rights bytes, the rights mode, the tree built from the
// catalogue with the reason for each entry, and the rights of each control. The outside
// questions are asked in the menu's order, on the calling thread; what the window does
// between them (it opens once the right is granted, the tree list is set up once the
// tree is built, each control is hidden or disabled as soon as its rights are known) is
// for the caller to do, at the steps it hears of. The opening model itself shows,
// starts and writes nothing but the procedure data it is given.
// Any thread that owns the procedure data.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "menu/control_security.hpp"
#include "tree/procedure_data.hpp"
#include "tree/tree_builder.hpp"

namespace kw::menu {

struct Opening {
  std::uint8_t menuRight = 0;    // O_VERIFI for the menu itself
  bool opens = false;            // the right was granted; nothing below is decided otherwise
  std::uint8_t rightsSum = 0;    // LOC:RIGHTS
  bool viewOnly = false;         // the sum is 0: Run (number, request) passes request 6
  std::string rightsMode;        // LOC:SECMODE
  tree::BuildReport build;       // the tree, now in the data's queues, and why each entry is or is not in it
  ControlRightsReport controls;  // LOC:CTRLSECMODE and each control's rights
};

// The steps of an opening at which the window has its part. The base does nothing: an
// explanation needs no window.
class OpeningSteps {
 public:
  virtual ~OpeningSteps() = default;
  // The right is granted and LOC:RIGHTS is set; the rights mode is asked next.
  virtual void Allowed(const Opening& /*opening*/) {}
  // The tree is built and numbered; the control rights are asked next.
  virtual void TreeBuilt(const Opening& /*opening*/) {}
  // One control's rights are known; the next control is asked for after this returns.
  virtual void ControlDecided(const ControlDecision& /*decision*/) {}
};

// Whether the warehouse selector runs before the rights gate: GLO:BOTON is "S" and no
// warehouse is chosen.
bool WarehouseFirst();

// The outside answers the tree build takes, asked as the menu asks them: LEERVSV for the
// "HABILITAR" switch, and O_VERIFI for the user, the application and one procedure.
std::string SwitchText();
std::uint8_t MayRun(std::string_view procedure);

// Decides an opening of the menu called with `request` into `data` (its queues empty),
// telling `steps` as it goes.
[[nodiscard]] Opening DecideOpening(tree::ProcedureData& data, std::uint8_t request, OpeningSteps& steps);

}  // namespace kw::menu
