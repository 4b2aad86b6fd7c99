// The launch table: each procedure name the catalogue stores, mapped to what accepting
// its node does. Entry 1 is looked up before the warehouse rule, the others after it;
// the first entry whose name is equal decides.
// Constant data: any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kw::launch {

enum class Action : std::uint8_t {
  Start,            // start the procedure the name names
  StartFiltered,    // set GLO:FILTRADO, then start it
  ExternalProgram,  // run the external program
};

struct LaunchEntry {
  std::string_view name;  // as compared: case and trailing blanks do not matter
  Action action = Action::Start;
};

std::span<const LaunchEntry> LaunchTable();  // 75 entries, in the order of comparison

// The exported procedure a name starts: the name in upper case ("KWOC1:BRWMVI").
std::string ExportedName(std::string_view name);

}  // namespace kw::launch
