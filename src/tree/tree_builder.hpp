// Building the menu tree from the catalogue into the node and text queues, with the
// "HABILITAR" switch choosing among the inventory entries and the user's rights choosing
// the help entries. Runs once per call of the menu, on its thread.
#pragma once

#include <cstdint>
#include <string_view>

#include "tree/procedure_data.hpp"

namespace kw::tree {

// Colours of every node (Windows colour references 0x00BBGGRR).
constexpr std::int32_t kNodeNormalFg = 0;           // black
constexpr std::int32_t kNodeNormalBg = -1;          // the list's own background
constexpr std::int32_t kNodeSelectedFg = 0xFFFFFF;  // white
constexpr std::int32_t kNodeSelectedBg = 0x2FAAFB;  // red 251, green 170, blue 47

void BuildTree(ProcedureData& data);

// The build's last steps over whatever QPRC holds: empties QLIST, then numbers each node,
// gives a level 0 the level 2, sets the colours and adds each distinct text to QLIST.
void FinishNodes(ProcedureData& data);

// Appends the QPRC buffer as a node, when the rights check lets it.
void AddNode(ProcedureData& data);

// The whole number a user-variable text holds: optional blanks, an optional sign, digits;
// anything else (an empty text included) is 0.
std::int64_t WholeNumber(std::string_view text);

}  // namespace kw::tree
