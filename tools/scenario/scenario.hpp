// A scenario as the runner executes it: the globals set before the first step, how the
// outside modules answer, and the steps in their order. Texts are Latin-1 here, already
// converted from the file's UTF-8. Plain values: any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "usercontext/recording_siblings.hpp"

namespace kw::scenario {

// The globals a scenario may set, in the order a snapshot shows them.
enum class GlobalKey : std::uint8_t {
  USUARIO, PASSWORD, PASO, GRUPO, COMPANIA, APLICACION, PROCESO, CNFOPCION, OCULTAARBOL,
  BODEGA, BOTON, FILTRADO,
  A_ADI, A_MOD, A_BOR, A_VERONLY,
  QVARIA317,      // the bring-back flag, the 32-bit number at byte 317 of GLO:QVARIA
  GlobalRequest,  // the menu thread's GlobalRequest when KWOMD:TREEAPP is called
};

enum class GlobalType : std::uint8_t { Text, Byte, Int32 };

struct GlobalInfo {
  GlobalKey key;
  std::string_view name;  // as the file names it: "QOR:USUARIO", "GLO:QVARIA@317"
  GlobalType type;
};

// Every global, in snapshot order.
std::span<const GlobalInfo> Globals();

struct GlobalValue {
  GlobalKey key;
  std::variant<std::string, std::int64_t> value;  // Latin-1 text, or a number in range
};
using GlobalSettings = std::vector<GlobalValue>;  // in the file's order

// The stand-ins' answers, as the demo's profile gives them too, and the runner's own two.
struct Answers : usercontext::StandInAnswers {
  std::vector<std::int32_t> messageBox;  // button codes, used in order
  bool runProgram = false;
};

enum class StepKind : std::uint8_t {
  Init, Kill, Open, Select, Accept, Choose, Type, Tick, Key, Expand, Post, Set, Close, Snapshot,
};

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
