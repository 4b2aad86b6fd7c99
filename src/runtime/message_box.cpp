#include "runtime/message_box.hpp"

namespace kw {

std::int32_t SafeAnswer(const MessageBoxRequest& request) {
  const auto has = [&](Button b) { return (request.buttons & static_cast<std::int32_t>(b)) != 0; };
  if (has(Button::Cancel)) return static_cast<std::int32_t>(Button::Cancel);
  if (has(Button::No)) return static_cast<std::int32_t>(Button::No);
  for (std::int32_t b = 1; b <= 128; b <<= 1) {
    if ((request.buttons & b) != 0) return b;
  }
  return static_cast<std::int32_t>(Button::Ok);
}

}  // namespace kw
