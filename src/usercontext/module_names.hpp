// The names this module goes by: its own and its menu procedure's, as the rights service,
// the help module and QOR:PROCESO know them, and the module and process names its nodes
// carry (the help builder receives the nodes). Each is written here and nowhere else.
// Constant data: any thread.
#pragma once

#include <string_view>

namespace kw::usercontext {

constexpr std::string_view kModuleName = "kwomd";
constexpr std::string_view kMenuProcedure = "Kwomd:TreeApp";

// MODULO and PROCESO of the inventory nodes and of the help nodes.
constexpr std::string_view kInventoryModule = "Inventarios";
constexpr std::string_view kInventoryProcess = "Kwomd";
constexpr std::string_view kHelpModule = "Ayuda";
constexpr std::string_view kHelpProcess = "MO";

}  // namespace kw::usercontext
