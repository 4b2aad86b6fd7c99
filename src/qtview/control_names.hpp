// What a screen reader says for the controls that have neither a text nor a tip of their
// own in their window's description: the drop-down list and the icon-only button of the
// menu window. The icon-only button also shows it as its tooltip.
// Pure functions: any thread.
#pragma once

#include <string_view>

namespace kw::qtview {

// The name of control `label` of window `window` (UTF-8), empty when the description's
// own text or tip serves.
std::string_view ExtraControlName(std::string_view window, std::string_view label);

}  // namespace kw::qtview
