// Why a user sees what the menu shows: for the user context in force (the shared globals
// and the siblings installed), the menu's own opening model decides the opening (the
// right to the menu, the rights bytes, the rights mode, the tree build, the per-control
// rights) as the menu decides it, and for each shown node the launch plan is asked for;
// this reports what they decided and re-derives nothing. Each reason and each action is
// said twice: in plain words (plain_words.hpp) and in the module's own terms, the detail.
// Nothing is started, shown or written. Texts are Latin-1, as the module holds them.
// Any thread; the outside questions are asked on the calling thread, in the menu's order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "launch/launcher.hpp"
#include "menu/control_security.hpp"
#include "tree/catalogue.hpp"

namespace kw::explain {

enum class NodeReason : std::uint8_t {
  Always,         // an inventory entry without a condition
  SwitchHolds,    // its condition on HABILITAR holds
  SwitchFails,    // its condition on HABILITAR does not hold
  NoRightsCheck,  // a help entry, the rights mode is not "1"
  RightGranted,   // a help entry, O_VERIFI answered non-zero
  RightRefused,   // a help entry, O_VERIFI answered 0
};

struct NodeExplanation {
  std::int32_t entry = 0;  // 1 to 92, in catalogue order
  std::string subtree;     // "Inventarios" or "Ayuda"
  std::int32_t level = 0;  // the catalogue's level
  std::string text;
  std::string procedure;  // as the node stores it, in upper case
  tree::Condition condition = tree::Condition::Always;
  bool shown = false;
  std::int32_t row = 0;  // its row in the tree, 0 when not shown
  NodeReason reason = NodeReason::Always;
  std::uint8_t rightsAnswer = 0;  // O_VERIFI's answer, for the help entries asked for
  std::string reasonPlain;        // why, in plain words
  std::string reasonWords;        // why, in detail: the switch, or the service and its answer
  // What accepting it would do now (shown nodes only).
  launch::LaunchStep step = launch::LaunchStep::Nothing;
  launch::LaunchStep afterWarehouse = launch::LaunchStep::Nothing;  // when it asks for a warehouse
  std::string target;       // the exported procedure that would start (after a warehouse), upper case
  std::string filter;       // GLO:FILTRADO, for a filtered start
  std::string commandLine;  // the external program's line, the password masked
  std::string title;        // the title set first, empty when none
  std::string actionPlain;  // what it does, in plain words
  std::string actionWords;  // what it does, in detail: the procedure, its stack, the global
};

enum class ControlState : std::uint8_t { Shown, Hidden, Disabled };

struct ControlExplanation {
  std::string name;  // as the rights service knows it ("?loc:find")
  std::int32_t field = 0;
  ControlState state = ControlState::Shown;
  bool asked = false;       // LEERSCC was asked
  std::string code;         // its two characters when asked
  std::string reasonPlain;  // its state and why, in plain words
  std::string reasonWords;  // why, in detail: the service, the group and its answer
};

struct Explanation {
  std::uint8_t request = 0;    // GlobalRequest of the menu's call
  std::uint8_t menuRight = 0;  // O_VERIFI for the menu itself
  bool opens = false;
  std::uint8_t rightsSum = 0;
  bool viewOnly = false;
  std::string warehouse;           // GLO:BODEGA, trailing blanks cut
  bool selectorAtOpening = false;  // GLO:BOTON "S" and no warehouse: the selector runs first
  std::string switchText;          // LEERVSV's answer for HABILITAR
  std::uint8_t enableMur = 0;
  std::string rightsMode;              // LOC:SECMODE
  std::string controlRightsMode;       // LOC:CTRLSECMODE
  std::string group;                   // QOR:GRUPO, trailing blanks cut, as the plain words name it
  std::vector<std::string> menuWords;  // the lines about the menu as a whole, in detail
  // The same lines in plain words, one for each of menuWords; empty where a line is
  // detail alone (the request of the call).
  std::vector<std::string> menuPlain;
  std::vector<NodeExplanation> nodes;        // every catalogue entry, when the menu opens
  std::vector<ControlExplanation> controls;  // the five controls, when the menu opens
};

// How much of each node an explanation says. The menu's decisions are the same in both,
// and so are the outside questions: they are asked while deciding the opening.
enum class Scope : std::uint8_t {
  Everything,
  // The nodes the menu does not show, as Everything says them; of each shown node only
  // its place (entry, subtree, level, text, procedure, row), without its reason or what
  // accepting it would do: what a list of withheld entries needs, at a fraction of the
  // cost on a large catalogue.
  Withheld,
};

// Explains the menu that KWOMD:TREEAPP would open now, called with `request`.
Explanation Explain(std::uint8_t request, Scope scope = Scope::Everything);

// The nodes whose text is `latin1`, compared as Find compares whole texts.
std::vector<const NodeExplanation*> NodesWithText(const Explanation& explanation, std::string_view latin1);

std::string_view StepName(launch::LaunchStep step);  // "start", "ask_for_warehouse", ...
std::string_view StateName(ControlState state);      // "shown", "hidden", "disabled"
std::string_view ReasonName(NodeReason reason);      // "always", "switch_holds", ...
std::string StateWords(ControlState state);          // Latin-1: "visible", "oculto", ...

}  // namespace kw::explain
