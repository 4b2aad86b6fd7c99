// The menu window's resource "kwomd$kwomd001" as data: the window and its ten controls
// with their field numbers, kinds, positions, texts, formats, looks and bindings, in
// their tab order. Views draw the menu from this alone.
// Constant data: any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "runtime/window.hpp"
#include "runtime/window_resource.hpp"
#include "tree/procedure_data.hpp"

namespace kw::menu {

// Field numbers of the menu window's controls, by which every part of the menu addresses
// them. Fixed: the window's resource, its rights and its events all rely on them.
enum class MenuField : std::int32_t {
  Window = 0,   // the window itself
  Button1 = 1,  // "Definidos por Usuario"
  List1 = 2,    // the tree list
  Sheet1 = 3,
  Tab1 = 4,
  List2 = 5,     // the drop-down list of node texts
  LocExact = 6,  // check box "Exactamente"
  LocFind = 7,   // find entry
  Button7 = 8,   // "&Expandir Todo"
  Button4 = 9,   // icon-only button: hide the menu
  Button8 = 10,  // "Contraer Todo"
};

constexpr std::int32_t operator+(MenuField f) { return static_cast<std::int32_t>(f); }

// The title the menu gives its window when it opens.
constexpr std::string_view kMenuTitle = "Inventarios";

// The values the menu gives the window layer's settings 31303 and 31304 (as it opens with
// GLO:BOTON "S", and on a bring-back), 31895 (on a bring-back) and 31997 (the tree list,
// as it opens). The layer takes them as they are; nothing in the menu reads them back.
constexpr std::int32_t kLayer31303Steady = 19;
constexpr std::int32_t kLayer31304Steady = 16;
constexpr std::int32_t kLayer31303Restoring = 17;  // while a bring-back shows the hidden window
constexpr std::int32_t kLayer31304Restoring = 1;
constexpr std::int32_t kLayer31895BroughtBack = 1;
constexpr std::int32_t kLayer31997TreeList = 10;

const WindowDesc& MenuWindowResource();

// Prepares the menu window bound to the call's data: the tree list to QPRC, the text
// list to QLIST, the check box to LOC:EXACT, the find entry to LOC:FIND.
std::unique_ptr<Window> PrepareMenuWindow(tree::ProcedureData& data);

}  // namespace kw::menu
