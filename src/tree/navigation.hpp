// Moving through the menu tree: Collapse all, Expand all, Find, Jump to text and Select
// by procedure name, and taking a selected row as the current node. They work on the
// call's queues and values alone and return what the window is to show: the row to
// select, the list's height, the prompt when Find found nothing, whether the chosen node
// is to be accepted. The menu applies that to its window; these know no window.
// Each walks the node index (NodeIndex), which it makes again from the records first when
// the queue changed behind the tree's back.
// Used on the menu's thread, or on any thread that owns the data.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tree/procedure_data.hpp"

namespace kw::tree {

// Every node with descendants closed, every other one open; row 1 becomes the current
// node (LOC:ROW and the QPRC buffer).
void CollapseAll(ProcedureData& data);
// Every node open; row 1 becomes the current node.
void ExpandAll(ProcedureData& data);

// Find's comparison of the find text with a node text: whole texts when `exact`, else
// the find text contained anywhere; both with trailing blanks cut and in upper case.
// Find compares every row with one of these.
class FindMatcher {
 public:
  FindMatcher(std::string_view find, bool exact);
  bool Matches(std::string_view text) const;

 private:
  std::string needle_;
  bool exact_;
  mutable std::string hay_;  // one buffer for every text's upper case
};

bool FindMatches(std::string_view find, std::string_view text, bool exact);

// The text of Find's prompt when nothing was found.
std::string NotFoundText(std::string_view find);

// Where the tree list sits, in the window's units, for the height Find gives it.
struct ListPlace {
  std::int32_t windowHeight = 0;
  std::int32_t listTop = 0;
};

struct FindResult {
  enum class Outcome : std::uint8_t {
    Nothing,   // a blank text in contained mode: nothing to look for
    Found,     // select `row` while the list is one unit high, so that it scrolls to the
               // top; then make the list `listHeight` high and post a new selection
    NotFound,  // ask `prompt`; on Yes, WrapFind, select its row and accept the entry again
  };
  Outcome outcome = Outcome::Nothing;
  std::int32_t row = 0;
  std::int32_t listHeight = 0;
  std::string prompt;
};

// Looks for LOC:FIND (whole or contained by LOC:EXACT) from the row after `selectedRow`,
// or from row 1 when the last prompt was answered Yes.
[[nodiscard]] FindResult Find(ProcedureData& data, std::int32_t selectedRow, ListPlace place);

// The user answered Yes to Find's prompt: the next Find starts at row 1. Returns the row
// to select meanwhile.
std::int32_t WrapFind(ProcedureData& data);

struct JumpResult {
  std::int32_t row = 0;  // the row to select; 0: no node has the text
  bool accept = false;   // LOC:EXACT: double-click and accept the tree list, found or not
};

// The text of QLIST's row `chosenRow` (the row of the text list): opens every node and
// finds the first node with that text.
[[nodiscard]] JumpResult JumpToText(ProcedureData& data, std::int32_t chosenRow);

// The first node of LOC:PREVPROCESO's procedure: opens every node and reads it. Returns
// the row to select; 0 when the name is blank or no node has it (nothing changed then).
std::int32_t SelectByProcedureName(ProcedureData& data);

// The tree list's selection `row` becomes the current node: LOC:ROW, the QPRC buffer
// (a row that cannot be read keeps the node read last) and LOC:FIND, its text.
void TakeSelectedNode(ProcedureData& data, std::int32_t row);

}  // namespace kw::tree
