// Writing an explanation, or the difference between two, as text for a person or as JSON
// Lines (docs/explain.md). Output is UTF-8, converted from the module's Latin-1.
// Pure functions of their arguments: any thread.
#pragma once

#include <optional>
#include <ostream>
#include <string_view>

#include "explain/explanation.hpp"

namespace kw::explain {

// The version of the lines WriteJson writes, in each line's "schema". Lines without one
// are of the first version, which had no plain words; every key of it is kept.
constexpr int kJsonSchema = 2;

// `node`: only the nodes with that text (Latin-1), as --node asks; the controls are left out.
// The text gives each reason and action in plain words; `detail` adds the module's own
// terms below each. The JSON lines hold both, always.
void WriteText(std::ostream& out, const Explanation& e, std::optional<std::string_view> node, bool detail = false);
void WriteJson(std::ostream& out, const Explanation& e, std::optional<std::string_view> node);

// Only what differs: the menu's lines, then each node and each control whose explanation
// differs, with both sides. Everything the explanation says counts, but a node's row, the
// title and warehouse prompt of its action and a control's reason words, which follow
// from what is compared already. False when nothing differs.
bool WriteComparison(std::ostream& out, const Explanation& a, std::string_view nameA, const Explanation& b,
                     std::string_view nameB, bool json);

}  // namespace kw::explain
