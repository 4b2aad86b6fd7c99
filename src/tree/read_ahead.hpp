// Walks over the node queue read one record after another, 444 bytes apart, so that at
// tens of thousands of nodes each record comes from main memory. A walk asks for the
// text of the record some way ahead while it works on the current one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tree/procedure_data.hpp"

namespace kw::tree {

// How far ahead a walk over the nodes asks for their texts.
inline constexpr std::int32_t kReadAhead = 16;

// Asks for the text of node `position` + kReadAhead (both cache lines it spans), when
// there is one; a hint that changes nothing.
inline void ReadAhead(const NodeQueue& qprc, std::int32_t position) {
  if (position + kReadAhead > qprc.Records()) return;
  const char* text = qprc.At(position + kReadAhead).TEXTO.View().data();
  __builtin_prefetch(text);
  __builtin_prefetch(text + 64);
}

// The same for a walk that also writes the fields after the text, up to ORDEN: asks for
// the record's first 128 bytes, which span three cache lines unless the record starts one.
static_assert(offsetof(NodeRecord, ORDEN) + sizeof(NodeRecord::ORDEN) <= 128);
inline void ReadAheadForWriting(const NodeQueue& qprc, std::int32_t position) {
  if (position + kReadAhead > qprc.Records()) return;
  const char* text = qprc.At(position + kReadAhead).TEXTO.View().data();
  __builtin_prefetch(text, 1);
  __builtin_prefetch(text + 64, 1);
  __builtin_prefetch(text + 127, 1);
}

}  // namespace kw::tree
