// The sort of the distinct node texts into the text list's order.
// Plain data: any thread.
#pragma once

#include <string_view>
#include <vector>

namespace kw::tree {

// Sorts texts in byte order, as views compare. The texts hold no zero byte.
void SortTexts(std::vector<std::string_view>& texts);

}  // namespace kw::tree
