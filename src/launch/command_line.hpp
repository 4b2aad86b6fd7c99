// The command line of the external program, built from the user's context. Every part
// keeps its fixed place: the parts cut from null-ended texts are padded to their width.
// The line carries the password: it is never logged or shown.
// Pure function: any thread.
#pragma once

#include <string>
#include <string_view>

namespace kw::launch {

struct UserContext {
  std::string_view usuario;     // null-ended text: first 8 characters, padded
  std::string_view password;    // null-ended text: first 8 characters, padded
  std::string_view paso;        // text(1), whole
  std::string_view grupo;       // text(4), whole
  std::string_view compania;    // null-ended text: first 2 characters, padded
  std::string_view aplicacion;  // text(12), whole
  std::string_view bodega;      // null-ended text, whole
};

constexpr std::string_view kProgramPrefix = "Tavirox ";
constexpr std::size_t kCommandLineMax = 255;

// The line as run: the parts in order, cut to 255 characters, trailing blanks cut.
std::string BuildCommandLine(const UserContext& context);

}  // namespace kw::launch
