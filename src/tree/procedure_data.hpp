// The data of one call of the menu procedure: the node and text queues, the find entry,
// the state values the tree routines, the launcher and the event handling share, and the
// queues for the security definition. Plain data: the menu keeps its window beside it.
// Each call creates its own and releases it before it returns.
// Owned by, and used only on, the thread of that call.
#pragma once

#include <cstdint>

#include "runtime/fixed_text.hpp"
#include "runtime/record_queue.hpp"
#include "tree/node_index.hpp"
#include "usercontext/shared_records.hpp"

namespace kw::tree {

using usercontext::NodeQueue;
using usercontext::NodeRecord;

// One distinct node text, for the drop-down list.
struct TextRecord {
  CText<100> TEXTO;
};
using TextQueue = Queue<TextRecord>;

// The procedure's own values, named as the menu names them (LOC:FIND is loc.FIND).
struct Locals {
  Text<255> FIND;
  std::uint8_t EXACT = 0;
  std::int32_t ROW = 0;
  std::int32_t CHOICE = 0;
  std::int32_t THREAD = 0;
  Text<1> HIDETREE;
  std::uint8_t ENABLEMUR = 0;
  Text<1> SECMODE;
  Text<1> CTRLSECMODE;
  std::uint8_t RIGHTS = 0;
  Text<25> PREVPROCESO;
  // The rights code of one control: SCCNOEJEC then SCCVER.
  Text<2> SCC;
  char SCCNOEJEC() const { return SCC[0]; }
  char SCCVER() const { return SCC[1]; }
};

struct ProcedureData {
  NodeQueue QPRC;
  TextQueue QLIST;
  // The levels and texts of QPRC in compact form, made when the tree is finished; used
  // while the queue has not changed since (NodeIndex::InStep).
  NodeIndex nodeIndex;
  Locals loc;
  usercontext::ControlQueue QORQUEUECTL;
  usercontext::FieldQueue QORQUEUECMP;
  // Set when the user asked Find to go on from the top; the next Find starts at row 1.
  bool findFromTop = false;
};

}  // namespace kw::tree
