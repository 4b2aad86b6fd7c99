#include "launch/command_line.hpp"

#include <algorithm>

#include "runtime/fixed_text.hpp"

namespace kw::launch {
namespace {

// The first `width` characters of `text`, padded with blanks to `width`.
void AppendFixed(std::string& line, std::string_view text, std::size_t width) {
  text = text.substr(0, width);
  line.append(text);
  line.append(width - text.size(), ' ');
}

// A null-ended text ends at its first NUL.
std::string_view NullEnded(std::string_view text) { return text.substr(0, text.find('\0')); }

}  // namespace

std::string BuildCommandLine(const UserContext& context) {
  std::string line(kProgramPrefix);
  AppendFixed(line, NullEnded(context.usuario), 8);
  AppendFixed(line, NullEnded(context.password), 8);
  AppendFixed(line, context.paso, 1);
  AppendFixed(line, context.grupo, 4);
  AppendFixed(line, NullEnded(context.compania), 2);
  AppendFixed(line, context.aplicacion, 12);
  line.append(NullEnded(context.bodega));
  if (line.size() > kCommandLineMax) line.resize(kCommandLineMax);
  // A program's argument cannot hold a NUL: where one stands in a fixed-width part it is
  // a blank, so that the line traced is the line run and every part keeps its place.
  std::replace(line.begin(), line.end(), '\0', ' ');
  line.resize(Clip(line).size());
  return line;
}

std::string MaskPassword(std::string_view line) {
  std::string masked(line);
  for (std::size_t i = kPasswordStart; i < kPasswordStart + kPasswordWidth && i < masked.size(); ++i) masked[i] = '*';
  return masked;
}

}  // namespace kw::launch
