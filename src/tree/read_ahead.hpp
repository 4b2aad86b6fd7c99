// Walks over the node queue read one record after another, 444 bytes apart, so that at
// tens of thousands of nodes each record comes from main memory. A walk asks for the
// text of the record some way ahead while it works on the current one.
#pragma once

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

}  // namespace kw::tree
