// A modal message box as the run-time asks a view to show it.
// Plain value.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/codes.hpp"
#include "runtime/export.hpp"

namespace kw {

struct MessageBoxRequest {
  std::string text;     // Latin-1; "|" starts a new line
  std::string caption;  // Latin-1
  Icon icon = Icon::None;
  std::int32_t buttons = 0;        // Button codes added up; 0: the box shows its single OK button
  std::int32_t defaultButton = 0;  // a Button code; 0: none
  BoxStyle style = BoxStyle::Plain;
};

// The answer of a box that nobody answers: Cancel when it offers Cancel, else No when it
// offers No, else the first button it offers (OK when it offers none).
[[nodiscard]] KWOMD_RUNTIME_API Button SafeAnswer(const MessageBoxRequest& request);

}  // namespace kw
