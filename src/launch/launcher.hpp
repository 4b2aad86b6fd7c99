// Turning an accepted node into what it does: a sibling's procedure started on a new
// thread, the external program, or a help procedure; with the rule that a warehouse is
// chosen before any inventory procedure starts, the warehouse in the title, and hiding
// the menu after a start when the user asks for it. Runs on the menu's thread.
#pragma once

#include <cstdint>

#include "tree/procedure_data.hpp"

namespace kw::launch {

constexpr std::size_t kStackSize = 25000;

// Launches the node in the QPRC buffer.
void LaunchNode(tree::ProcedureData& data);
void LaunchInventoryNode(tree::ProcedureData& data);
void LaunchHelpNode(tree::ProcedureData& data);

}  // namespace kw::launch
