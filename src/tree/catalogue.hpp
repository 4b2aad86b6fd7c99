// The fixed catalogue of every node the menu can show: the inventory subtree under
// "Sistema de Inventarios" and the help subtree under "Ayuda", each entry with its text,
// level, procedure name and, for a few inventory entries, a condition on the switch.
// Constant data, ready as Latin-1 records on first use: any thread.
#pragma once

#include <cstdint>
#include <span>

#include "runtime/fixed_text.hpp"

namespace kw::tree {

// When an inventory entry becomes a node, by the value of the "HABILITAR" switch.
enum class Condition : std::uint8_t {
  Always,
  IfEnabled,   // only when the switch is not 0
  IfDisabled,  // only when the switch is 0
};

struct CatalogueEntry {
  Text<100> text;          // Latin-1
  std::int32_t level = 0;  // -1 for a root, so that it starts collapsed
  Text<255> procedure;     // in upper case, as the node stores it
  Condition condition = Condition::Always;

  bool Holds(std::uint8_t enableMur) const {
    return condition == Condition::Always || (condition == Condition::IfEnabled) == (enableMur != 0);
  }
};

std::span<const CatalogueEntry> InventoryCatalogue();  // 88 entries
std::span<const CatalogueEntry> HelpCatalogue();       // 4 entries

}  // namespace kw::tree
