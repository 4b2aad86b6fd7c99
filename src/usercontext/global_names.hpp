// The user-context globals by the names that profiles, scenarios and tools use for them
// ("QOR:USUARIO", "GLO:QVARIA@317"): the one table of each global's name, kind, width and
// accessor. The profile, the scenario file, the runner's snapshot, the explainer and the
// tests read and write the globals through it only. Any thread, as the globals themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "usercontext/export.hpp"

namespace kw::usercontext {

enum class GlobalKind : std::uint8_t {
  Text,   // a fixed or null-ended text; `width` is the most characters it holds
  Byte,   // 0 to 255
  Int32,  // 32-bit signed
};

// A global's value as a file gives it: a Latin-1 text or a number.
using GlobalValue = std::variant<std::string, std::int64_t>;

struct GlobalName {
  std::string_view name;
  GlobalKind kind = GlobalKind::Text;
  std::size_t width = 0;  // texts only
  bool secret = false;    // the password: no trace shows it
  // The accessor: a text global's are `text` and `setText` (Latin-1; the write cuts to
  // the width), a number global's `number` and `setNumber` (a byte keeps the low 8 bits).
  std::string (*text)() = nullptr;
  void (*setText)(std::string_view latin1) = nullptr;
  std::int64_t (*number)() = nullptr;
  void (*setNumber)(std::int64_t value) = nullptr;
};

// Every global by name: the texts, then the rights bytes, then the bring-back flag.
KWOMD_USERCONTEXT_API std::span<const GlobalName> GlobalNames();
[[nodiscard]] KWOMD_USERCONTEXT_API const GlobalName* FindGlobal(std::string_view name);

// Writes a text global (Latin-1; cut to its width) or a number global (bytes keep the
// low 8 bits). False when `name` names no global of that kind.
KWOMD_USERCONTEXT_API bool SetGlobalText(std::string_view name, std::string_view latin1);
KWOMD_USERCONTEXT_API bool SetGlobalNumber(std::string_view name, std::int64_t value);
// Either, by the value's kind.
KWOMD_USERCONTEXT_API bool SetGlobal(std::string_view name, const GlobalValue& value);

// A text global's value with trailing blanks cut, or a number global's value.
[[nodiscard]] KWOMD_USERCONTEXT_API std::optional<std::string> GlobalText(std::string_view name);
[[nodiscard]] KWOMD_USERCONTEXT_API std::optional<std::int64_t> GlobalNumber(std::string_view name);

// Every text global blank and every number 0, as before any module has set one.
KWOMD_USERCONTEXT_API void ClearGlobals();

}  // namespace kw::usercontext
