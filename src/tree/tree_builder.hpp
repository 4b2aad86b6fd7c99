// Building the menu tree from the catalogue into the node and text queues, with the
// "HABILITAR" switch choosing among the inventory entries and the user's rights choosing
// the help entries. The build asks nothing outside itself: its caller hands it the
// switch's text and the rights check. Runs once per call of the menu, on its thread. A
// caller that wants to know why may hand the build a report, which it fills as it
// decides.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tree/catalogue.hpp"
#include "tree/procedure_data.hpp"

namespace kw::tree {

// Colours of every node (Windows colour references 0x00BBGGRR).
constexpr std::int32_t kNodeNormalFg = 0;           // black
constexpr std::int32_t kNodeNormalBg = -1;          // the list's own background
constexpr std::int32_t kNodeSelectedFg = 0xFFFFFF;  // white
constexpr std::int32_t kNodeSelectedBg = 0x2FAAFB;  // red 251, green 170, blue 47

// How the build decided one catalogue entry.
struct EntryDecision {
  const CatalogueEntry* entry = nullptr;
  bool help = false;         // an entry of the help subtree
  bool added = false;        // it became a node
  bool rightsAsked = false;  // O_VERIFI was asked (help entries, with LOC:SECMODE "1")
  std::uint8_t rightsAnswer = 0;
};

// What the build read and decided, entry by entry in catalogue order.
struct BuildReport {
  std::string switchText;              // LEERVSV's answer for "HABILITAR" (Latin-1)
  std::uint8_t enableMur = 0;          // LOC:ENABLEMUR made from it
  std::string secMode;                 // LOC:SECMODE as the build found it
  std::vector<EntryDecision> entries;  // the 88 inventory entries, then the 4 help entries
};

// Whether the user may run a help node's procedure (its name, trailing blanks cut): 0 =
// no. Asked once for each help entry, in catalogue order, and only when LOC:SECMODE is
// "1"; an empty check answers 0.
using RightsCheck = std::function<std::uint8_t(std::string_view procedure)>;

// What the build takes from outside the tree.
struct BuildInputs {
  std::string_view switchText;  // the user variable "HABILITAR", as text (Latin-1)
  RightsCheck mayRun;
};

void BuildTree(ProcedureData& data, const BuildInputs& inputs, BuildReport* report = nullptr);

// The build's last steps over whatever QPRC holds: empties QLIST, then numbers each node,
// gives a level 0 the level 2, sets the colours and adds each distinct text to QLIST.
void FinishNodes(ProcedureData& data);

// Appends the QPRC buffer as a node, when the rights check lets it; notes in `decision`
// (when given) whether the check was asked, its answer and whether the node was added.
void AddNode(ProcedureData& data, const RightsCheck& mayRun, EntryDecision* decision = nullptr);

// The whole number a user-variable text holds: optional blanks, an optional sign, digits;
// anything else (an empty text included) is 0.
std::int64_t WholeNumber(std::string_view text);

}  // namespace kw::tree
