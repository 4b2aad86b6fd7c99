// The menu procedure KWOMD:TREEAPP: prepares the menu window bound to its own data, runs
// its window manager and releases everything before it returns. Runs on the caller's
// thread and returns when the menu window has closed, or at once when it never opened.
#pragma once

#include <functional>

#include "menu/menu_data.hpp"
#include "runtime/window_manager.hpp"

namespace KWOMD {
void TREEAPP();
}  // namespace KWOMD

namespace kw::menu {

// Told of each call's data while its menu runs (nullptr when it ends), on the menu's
// thread: for tools that inspect an open menu between its events.
using MenuInspector = std::function<void(MenuData* data, WindowManager* manager)>;
void SetMenuInspector(MenuInspector inspector);

}  // namespace kw::menu
