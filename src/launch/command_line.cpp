#include "launch/command_line.hpp"

#include "runtime/fixed_text.hpp"

namespace kw::launch {
namespace {

// The first `width` characters of `text`, padded with blanks to `width`.
void AppendFixed(std::string& line, std::string_view text, std::size_t width) {
  text = text.substr(0, width);
  line.append(text);
  line.append(width - text.size(), ' ');
}

}  // namespace

std::string BuildCommandLine(const UserContext& context) {
  std::string line(kProgramPrefix);
  AppendFixed(line, context.usuario, 8);
  AppendFixed(line, context.password, 8);
  AppendFixed(line, context.paso, 1);
  AppendFixed(line, context.grupo, 4);
  AppendFixed(line, context.compania, 2);
  AppendFixed(line, context.aplicacion, 12);
  line.append(context.bodega);
  if (line.size() > kCommandLineMax) line.resize(kCommandLineMax);
  line.resize(Clip(line).size());
  return line;
}

}  // namespace kw::launch
