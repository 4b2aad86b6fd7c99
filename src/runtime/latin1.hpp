// The one upper-case rule of the system and the conversions at its edges. Texts are
// Latin-1 inside the module; views, files and tool output speak UTF-8.
// Pure functions: any thread.
#pragma once

#include <string>
#include <string_view>
#include "runtime/export.hpp"

namespace kw {

// a-z and the accented small letters to their capitals (so "í" matches "Í"); ß, ÿ, ÷
// and every other byte stay as they are.
constexpr char UpperLatin1(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 'a' && u <= 'z') return static_cast<char>(u - 0x20);
  if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return static_cast<char>(u - 0x20);
  return c;
}

KWOMD_RUNTIME_API std::string Upper(std::string_view latin1);

// Upper case with trailing blanks cut: the form in which procedure names are compared.
KWOMD_RUNTIME_API std::string UpperClipped(std::string_view latin1);

// True when both names are equal once trailing blanks are cut and both are put in upper case.
KWOMD_RUNTIME_API bool SameName(std::string_view a, std::string_view b);

// UTF-8 to Latin-1. A character outside Latin-1 becomes "?", and so does each malformed
// sequence (a stray byte, or a sequence cut short, overlong or encoding a surrogate); a
// byte that cannot continue a sequence is never taken into it and starts the next character.
KWOMD_RUNTIME_API std::string Latin1FromUtf8(std::string_view utf8);

// Latin-1 to UTF-8; every byte is a character, so nothing is lost.
KWOMD_RUNTIME_API std::string Utf8FromLatin1(std::string_view latin1);

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
KWOMD_RUNTIME_API bool IsValidUtf8(std::string_view bytes);

}  // namespace kw
