// The menu window's resource "kwomd$kwomd001" as data: the window and its ten controls
// with their field numbers, kinds, positions, texts, formats, looks and bindings, in
// their tab order. Views draw the menu from this alone.
// Constant data: any thread.
#pragma once

#include <memory>

#include "runtime/window.hpp"
#include "runtime/window_resource.hpp"
#include "tree/procedure_data.hpp"

namespace kw::menu {

const WindowDesc& MenuWindowResource();

// Prepares the menu window bound to the call's data: the tree list to QPRC, the text
// list to QLIST, the check box to LOC:EXACT, the find entry to LOC:FIND.
std::unique_ptr<Window> PrepareMenuWindow(tree::ProcedureData& data);

}  // namespace kw::menu
