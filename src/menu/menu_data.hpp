// The data of one call of the menu procedure together with its window, prepared from
// the window's resource and bound to that data. The tree works on the data alone; the
// menu's window manager applies what the tree returns to the window.
// Owned by, and used only on, the thread of that call.
#pragma once

#include <memory>

#include "runtime/window.hpp"
#include "tree/procedure_data.hpp"

namespace kw::menu {

struct MenuData : tree::ProcedureData {
  std::unique_ptr<Window> window;
};

}  // namespace kw::menu
