/*
 * Treats the request's buttons as a bit mask, so the first button offered is the lowest set bit;
 * bits above Help are ignored.
 */
#include "runtime/message_box.hpp"

namespace kw {

Button SafeAnswer(const MessageBoxRequest& request) {
  const auto has = [&](Button b) { return (request.buttons & static_cast<std::int32_t>(b)) != 0; };
  if (has(Button::Cancel)) return Button::Cancel;
  if (has(Button::No)) return Button::No;
  for (std::int32_t b = 1; b <= static_cast<std::int32_t>(Button::Help); b <<= 1) {
    if ((request.buttons & b) != 0) return static_cast<Button>(b);
  }
  return Button::Ok;
}

}  // namespace kw
