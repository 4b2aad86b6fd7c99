// The command line of the external program, built from the user's context. Every part
// keeps its fixed place: the parts cut from null-ended texts are padded to their width.
// The line carries the password: it is never logged or shown but through MaskPassword.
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

// The line as run: the parts in order, cut to 255 characters, a NUL in a fixed-width part
// made a blank, trailing blanks cut. A null-ended part ends at its first NUL.
std::string BuildCommandLine(const UserContext& context);

// Where the password's part lies in a line BuildCommandLine made: after the program's
// name and the user's 8 characters, 8 characters long.
constexpr std::size_t kPasswordStart = kProgramPrefix.size() + 8;
constexpr std::size_t kPasswordWidth = 8;

// The line with each character of the password's part (its padding too, so that nothing
// of its length shows) turned into '*'; the rest as it is. For traces and logs.
std::string MaskPassword(std::string_view line);

}  // namespace kw::launch
