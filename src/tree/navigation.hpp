// Moving through the menu tree: Collapse all, Expand all, Find, Jump to text and Select
// by procedure name. They change only the signs of the levels, the tree list's selection
// and the display; Find and Jump to text may post events that the menu then handles like
// the user's own. Run on the menu's thread.
#pragma once

#include <string_view>

#include "tree/procedure_data.hpp"

namespace kw::tree {

void CollapseAll(ProcedureData& data);
void ExpandAll(ProcedureData& data);
// Step one of Expand all alone: every level positive.
void OpenEveryNode(NodeQueue& qprc);
void Find(ProcedureData& data);
void JumpToText(ProcedureData& data);
void SelectByProcedureName(ProcedureData& data);

// Find's comparison of the find text with a node text: whole texts when `exact`, else
// the find text contained anywhere; both with trailing blanks cut and in upper case.
bool FindMatches(std::string_view find, std::string_view text, bool exact);

// The text of Find's prompt when nothing was found.
std::string NotFoundText(std::string_view find);

}  // namespace kw::tree
