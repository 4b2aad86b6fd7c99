// The explanation in plain words: one sentence a clerk or an administrator understands for
// each reason and each "what accepting would do", beside the internal detail (the service
// asked and its answer, the global, the stack) that the explanation keeps as well. Every
// sentence is in the table of plain_words.cpp; the blanks in braces are filled from the
// user context and the node.
// Pure functions: any thread. Texts are Latin-1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kw::explain {

enum class Say : std::uint8_t {
  // The menu as a whole.
  MenuOpens,
  MenuRefused,
  ViewOnly,
  MayChange,
  WarehouseChosen,
  WarehouseAskedAtOpening,
  WarehouseNotChosen,
  SwitchOn,
  SwitchOff,
  HelpByRights,
  HelpForEveryone,
  // Why a node is or is not shown.
  ShownAlways,
  ShownSwitchOn,
  ShownSwitchOff,
  HiddenUnlessSwitchOn,
  HiddenUnlessSwitchOff,
  ShownHelpUnchecked,
  ShownRightGranted,
  ShownRightGrantedNoGroup,
  HiddenRightRefused,
  HiddenRightRefusedNoGroup,
  // What accepting a shown node does.
  OpensNothingRoot,
  OpensNothingGroup,
  OpensNothingUnknown,
  OpensWarehouseChoice,
  AsksWarehouseThenOpens,
  AsksWarehouseThenProgram,
  AsksWarehouseThenNothing,
  Opens,
  OpensForWarehouse,
  OpensProgram,
  OpensHelp,
  BuildsHelp,
  // The controls with rights.
  ControlUnchecked,
  ControlShown,
  ControlShownNoGroup,
  ControlHidden,
  ControlHiddenNoGroup,
  ControlDisabled,
  ControlDisabledNoGroup,
};

// What fills the blanks: {group}, {text}, {warehouse} (Latin-1, trailing blanks cut).
struct PlainFill {
  std::string_view group;
  std::string_view text;
  std::string_view warehouse;
};

// The sentence for `what`, its blanks filled.
std::string Plain(Say what, const PlainFill& fill = {});

}  // namespace kw::explain
