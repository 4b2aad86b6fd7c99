// What the tree list shows of each node: its text (trailing blanks cut), colours, icon
// and level, read at every display to see what changed. With tens of thousands of nodes
// a read of every 444-byte record comes from main memory; while the node index is in
// step with the queue and every node looks alike (as the build leaves them), the rows
// are read from the index instead, which gives the same rows.
// Owned by the thread that owns the queue.
#pragma once

#include <cstdint>
#include <string_view>

#include "tree/procedure_data.hpp"

namespace kw::tree {

struct TreeRow {
  std::string_view text;  // valid until the queue or the index changes
  NodeIndex::Look look;
  std::int32_t level = 0;
};

// Node `position` (from 1) as the tree list shows it.
TreeRow TreeRowOf(const ProcedureData& data, std::int32_t position);

// The user opened or closed the branch of node `position`: its record's level, and the
// index's while it is in step. A position outside the queue changes nothing.
void SetTreeRowOpen(ProcedureData& data, std::int32_t position, bool open);

}  // namespace kw::tree
