// Field numbers of the menu window's controls, by which every part of the menu addresses
// them. Fixed: the window's resource, its rights and its events all rely on them.
#pragma once

#include <cstdint>

namespace kw::tree {

enum class MenuField : std::int32_t {
  Window = 0,     // the window itself
  Button1 = 1,    // "Definidos por Usuario"
  List1 = 2,      // the tree list
  Sheet1 = 3,
  Tab1 = 4,
  List2 = 5,      // the drop-down list of node texts
  LocExact = 6,   // check box "Exactamente"
  LocFind = 7,    // find entry
  Button7 = 8,    // "&Expandir Todo"
  Button4 = 9,    // icon-only button: hide the menu
  Button8 = 10,   // "Contraer Todo"
};

constexpr std::int32_t operator+(MenuField f) { return static_cast<std::int32_t>(f); }

}  // namespace kw::tree
