// The texts and captions of the three message boxes the module shows: the missing
// warehouse's warning, Find's prompt when nothing was found and the security key's
// question. Each is written here and nowhere else; the launcher, the tree and the menu
// build their boxes from them. Texts are Latin-1; "|" starts a new line.
// Constant data and plain functions: any thread.
#pragma once

#include <string>
#include <string_view>

#include "runtime/latin1.hpp"
#include "usercontext/module_names.hpp"

namespace kw::usercontext {

// Accepting an inventory node with no warehouse chosen.
constexpr std::string_view kNoWarehouseText = "Debe Seleccionar una Bodega";
constexpr std::string_view kNoWarehouseCaption = "Advertencia";

// Find found nothing after the selected row: go on from the top? `find` is the find
// entry's text; its trailing blanks are cut.
inline std::string FindPromptText(std::string_view find) {
  return "'" + std::string(Clip(find)) + "' not found.\r\n\r\nContinue search from beginning?";
}
constexpr std::string_view kFindPromptCaption = "Search results";

// Alt+F12: open the security definition of the menu procedure? `version` is
// QOR:CNFOPCION; its trailing blanks are cut.
inline std::string SecurityQuestionText() {
  return "Define Seguridad en " + std::string(kModuleName) + "| para el Procedimiento :| ? " +
         std::string(kMenuProcedure);
}
inline std::string SecurityQuestionCaption(std::string_view version) {
  return Upper(kModuleName) + " VERSION " + std::string(Clip(version));
}

}  // namespace kw::usercontext
