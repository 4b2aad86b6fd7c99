// Turning an accepted node into what it does: a sibling's procedure started on a new
// thread, the external program, or a help procedure; with the rule that a warehouse is
// chosen before any inventory procedure starts, the warehouse in the title, and hiding
// the menu after a start when the user asks for it. The decision is a plan made from the
// node, the launch tables and GLO:BODEGA alone, which the launch then carries out; tools
// that tell a user what a node would do read the same plan and carry out nothing.
// Runs on the menu's thread; a plan may be made on any thread.
#pragma once

#include <cstdint>
#include <string>

#include "launch/launch_table.hpp"
#include "runtime/window.hpp"
#include "tree/procedure_data.hpp"
#include "usercontext/module_names.hpp"

namespace kw::launch {

constexpr std::size_t kStackSize = 25000;

enum class LaunchStep : std::uint8_t {
  Nothing,          // no row holds the name (a root, a group label) or no launcher takes the node
  SelectWarehouse,  // the warehouse selector starts; no title, no hiding
  AskForWarehouse,  // no warehouse is chosen: the warning, and nothing starts
  Start,            // the row's procedure starts
  StartFiltered,    // GLO:FILTRADO is set to `filter`, then the row's procedure starts
  ExternalProgram,  // the external program runs
  StartHelp,        // the help procedure starts with the caller's name
  BuildHelp,        // the help builder runs on the menu's thread with the whole tree
};

struct LaunchPlan {
  LaunchStep step = LaunchStep::Nothing;
  bool inventory = false;                           // the inventory launcher takes the node
  const LaunchEntry* entry = nullptr;               // the row whose name is equal, also when a warehouse is missing
  std::string title;                                // the title set before the row acts; empty when none is set
  std::string filter;                               // for a row that filters (Latin-1)
  LaunchStep afterWarehouse = LaunchStep::Nothing;  // with AskForWarehouse: what a warehouse would let happen
};

// What accepting `node` would do now.
[[nodiscard]] LaunchPlan PlanLaunch(const tree::NodeRecord& node);

// Launches the node in the QPRC buffer; `window` is the menu's, for the warning and for
// hiding it.
void LaunchNode(tree::ProcedureData& data, Window& window);
void LaunchInventoryNode(tree::ProcedureData& data, Window& window);
void LaunchHelpNode(tree::ProcedureData& data);

// The external program's command line from the user's context as it stands; with
// `maskPassword` the password's part shows as asterisks (MaskPassword).
std::string ExternalCommandLine(bool maskPassword);

// The caller's name handed to the help procedures and the help builder.
constexpr std::string_view kHelpCaller = usercontext::kMenuProcedure;

}  // namespace kw::launch
