// What the tree list shows of each node: its text (trailing blanks cut), colours, icon
// and level, read at a display to see what changed. With tens of thousands of nodes a
// read of every 444-byte record comes from main memory; while the node index is in step
// with the queue and every node looks alike (as the build leaves them), the rows are read
// from the index instead, which gives the same rows. A display skips what the marks say
// cannot have changed: every row while the queue's count of changes stays, and all but
// the levels while the rows come from one making of the index (as after Expand all).
// Owned by the thread that owns the queue.
#pragma once

#include <cstdint>
#include <optional>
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

// The marks of the tree list's rows: the queue's count of changes, and while the rows are
// read from the index, the index's making.
struct TreeRowMarks {
  std::uint64_t rows = 0;
  std::optional<std::uint64_t> looks;
};
TreeRowMarks TreeRowMarksOf(const ProcedureData& data);

// The user opened or closed the branch of node `position`: its record's level, and the
// index's while it is in step. A position outside the queue changes nothing.
void SetTreeRowOpen(ProcedureData& data, std::int32_t position, bool open);

}  // namespace kw::tree
