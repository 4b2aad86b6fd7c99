/*
 * Asks the outside questions behind an opening of the menu and fills the Opening record in a fixed
 * order: menu right, rights sum, rights mode, tree, control rights. Without the menu right it
 * returns early, leaving the other fields at their defaults and calling no step.
 */
#include "menu/opening.hpp"

#include "usercontext/globals.hpp"
#include "usercontext/siblings.hpp"

namespace kw::menu {

bool WarehouseFirst() { return GLO::BOTON.Get() == std::string_view("S") && GLO::BODEGA.Get().IsBlank(); }

std::string SwitchText() {
  return usercontext::Outside().LEERVSV("HABILITAR", 0, "Habilitar Opciones de la MUR", "Numerica", "0");
}

std::uint8_t MayRun(std::string_view procedure) {
  const auto user = QOR::USUARIO.Get();
  const auto application = QOR::APLICACION.Get();
  return usercontext::Outside().O_VERIFI(user.View(), application.View(), procedure);
}

Opening DecideOpening(tree::ProcedureData& data, std::uint8_t request, OpeningSteps& steps) {
  Opening opening;
  opening.menuRight = MenuRight();
  opening.opens = opening.menuRight != 0;
  if (!opening.opens) return opening;
  opening.rightsSum = RightsSum();
  opening.viewOnly = opening.rightsSum == 0;
  // Stored before Allowed is told, since that step promises that LOC:RIGHTS is set. A sum of 0
  // still opens the menu, but view only.
  data.loc.RIGHTS = opening.rightsSum;
  steps.Allowed(opening);

  opening.rightsMode = RightsMode();
  data.loc.SECMODE = opening.rightsMode;
  data.QPRC.Free();
  const std::string switchText = SwitchText();
  tree::BuildTree(data, {switchText, MayRun}, &opening.build);
  steps.TreeBuilt(opening);

  opening.controls = DecideControlRights(data, request, [&](const ControlDecision& d) { steps.ControlDecided(d); });
  return opening;
}

}  // namespace kw::menu
