// A scenario as the runner executes it: the globals set before the first step, how the
// outside modules answer, and the steps in their order. Texts are Latin-1 here, already
// converted from the file's UTF-8. Plain values: any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "usercontext/global_names.hpp"
#include "usercontext/recording_siblings.hpp"

namespace kw::scenario {

// A global a scenario sets: one of the user-context globals by its name in their table
// (usercontext/global_names.hpp), or kGlobalRequest, the menu thread's GlobalRequest when
// KWOMD:TREEAPP is called. A snapshot shows them in the table's order, GlobalRequest last.
constexpr std::string_view kGlobalRequest = "GlobalRequest";

struct GlobalSetting {
  std::string_view name;           // the table's name, or kGlobalRequest
  usercontext::GlobalValue value;  // Latin-1 text, or a number in range
};
using GlobalSettings = std::vector<GlobalSetting>;  // in the file's order

// The stand-ins' answers, as the demo's profile gives them too, and the runner's own two.
struct Answers : usercontext::StandInAnswers {
  std::vector<std::int32_t> messageBox;  // button codes, used in order
  bool runProgram = false;
};

// clang-format off
enum class StepKind : std::uint8_t {
  Init, Kill, Open, Select, Accept, Choose, Type, Tick, Key, Expand, Post, Set, Close, Snapshot,
};
// clang-format on

// The name of a step as the file writes it ("select").
std::string_view StepName(StepKind kind);

struct Step {
  StepKind kind = StepKind::Snapshot;
  std::int32_t number = 0;  // select, accept, choose, tick, key, post: the row, field, key or event
  bool open = false;        // expand: open (true) or close the branch of row `number`
  std::string text;         // type: the find entry's new content (Latin-1)
  bool hostErrors = false;  // init: the runner's own ErrorClass, else null
  bool hostIni = false;     // init: the runner's own INIClass, else null
  GlobalSettings globals;   // set
};

struct Scenario {
  GlobalSettings globals;
  Answers answers;
  std::vector<Step> steps;
};

// Why a scenario is malformed: the step's index (none outside "steps"), the key's path
// within the step or the file ("select", "init.errors", "globals.QOR:A_ADI") and the reason.
struct ParseError {
  std::optional<std::size_t> step;
  std::string key;
  std::string reason;

  // One line: `steps[3] "select": expected an integer, got a text`.
  std::string Message() const;
};

// Reads a scenario file's text. A pure function: no global state, and nothing throws out
// of it, whatever the input.
std::variant<Scenario, ParseError> ParseScenario(std::string_view text);

}  // namespace kw::scenario
