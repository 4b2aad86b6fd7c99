// The launch tables: each procedure name the catalogue stores, with what accepting its
// node does. For an inventory node the first row whose name is equal decides; a row
// that selects the warehouse is honoured before the warehouse rule, every other one
// after it. The help nodes have a table of their own, without the warehouse rule.
// Constant data: any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kw::launch {

enum class Action : std::uint8_t {
  SelectWarehouse,  // start the warehouse selector, whether a warehouse is chosen or not
  Start,            // start the procedure the name names
  StartFiltered,    // set GLO:FILTRADO, then start it
  ExternalProgram,  // run the external program
  StartHelp,        // start the help procedure with the caller's name as its argument
  BuildHelp,        // call the help builder with the whole tree, on the menu's thread
};

struct LaunchEntry {
  std::string_view name;  // as compared: case and trailing blanks do not matter
  Action action = Action::Start;
};

std::span<const LaunchEntry> LaunchTable();  // 75 entries, in the order of comparison
std::span<const LaunchEntry> HelpTable();    // 3 entries, in the order of comparison

// The first row of `table` whose name is equal to `name`; null when none is.
[[nodiscard]] const LaunchEntry* FindEntry(std::span<const LaunchEntry> table, std::string_view name);

// The exported procedure a name starts: the name in upper case ("KWOC1:BRWMVI").
[[nodiscard]] std::string ExportedName(std::string_view name);

}  // namespace kw::launch
