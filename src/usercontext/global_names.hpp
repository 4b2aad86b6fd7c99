// The user-context globals by the names that profiles, scenarios and tools use for them
// ("QOR:USUARIO", "GLO:QVARIA@317"): what each holds, how wide a text is, and reading or
// writing one by its name. Any thread, as the globals themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include "usercontext/export.hpp"

namespace kw::usercontext {

enum class GlobalKind : std::uint8_t {
  Text,   // a fixed or null-ended text; `width` is the most characters it holds
  Byte,   // 0 to 255
  Int32,  // 32-bit signed
};

struct GlobalName {
  std::string_view name;
  GlobalKind kind = GlobalKind::Text;
  std::size_t width = 0;
};

// Every global by name: the texts, then the rights bytes, then the bring-back flag.
KWOMD_USERCONTEXT_API std::span<const GlobalName> GlobalNames();
KWOMD_USERCONTEXT_API const GlobalName* FindGlobal(std::string_view name);

// Writes a text global (Latin-1; cut to its width) or a number global (bytes keep the
// low 8 bits). False when `name` names no global of that kind.
KWOMD_USERCONTEXT_API bool SetGlobalText(std::string_view name, std::string_view latin1);
KWOMD_USERCONTEXT_API bool SetGlobalNumber(std::string_view name, std::int64_t value);

// A text global's value with trailing blanks cut, or a number global's value.
KWOMD_USERCONTEXT_API std::optional<std::string> GlobalText(std::string_view name);
KWOMD_USERCONTEXT_API std::optional<std::int64_t> GlobalNumber(std::string_view name);

}  // namespace kw::usercontext
