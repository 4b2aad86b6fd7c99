// A window or control property value: a number or a text (Latin-1).
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace kw {

using PropertyValue = std::variant<std::int32_t, std::string>;

// A text is read as an optional sign and the digits right after it: "-12x" gives -12, while "" and
// " 5" give 0.
inline std::int32_t AsNumber(const PropertyValue& v) {
  if (const auto* n = std::get_if<std::int32_t>(&v)) return *n;
  const auto& s = std::get<std::string>(v);
  std::int32_t out = 0;
  bool negative = false;
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    // Unsigned arithmetic lets a long number wrap modulo 2^32 instead of overflowing a signed
    // type: "4294967297" gives 1.
    out = static_cast<std::int32_t>(static_cast<std::uint32_t>(out) * 10u + static_cast<std::uint32_t>(s[i] - '0'));
  }
  return negative ? -out : out;
}

inline std::string AsText(const PropertyValue& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  return std::to_string(std::get<std::int32_t>(v));
}

}  // namespace kw
