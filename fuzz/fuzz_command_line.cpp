// The external program's command line from any user context: at most 255 characters,
// no trailing blank, no NUL (a null-ended part ends at one, one in a fixed-width part is a
// blank), the program's name first, and the rest reaching the program as its one
// argument whatever characters the context holds.
#include <string>

#include "fuzz_check.hpp"
#include "launch/command_line.hpp"
#include "runtime/external_program.hpp"
#include "runtime/fixed_text.hpp"
#include "usercontext/globals.hpp"

namespace {

void CheckLine(const kw::launch::UserContext& context) {
  const std::string line = kw::launch::BuildCommandLine(context);
  FUZZ_CHECK(line.size() <= kw::launch::kCommandLineMax);
  FUZZ_CHECK(line.empty() || line.back() != ' ');
  FUZZ_CHECK(line.find('\0') == std::string::npos);
  // A context that is blank from the user on leaves the program's name alone.
  FUZZ_CHECK(line == "Tavirox" || line.starts_with(kw::launch::kProgramPrefix));

  const auto args = kw::CommandArguments(line);
  FUZZ_CHECK(!args.empty() && args[0] == "Tavirox");
  if (line == "Tavirox") {
    FUZZ_CHECK(args.size() == 1);
  } else {
    FUZZ_CHECK(args.size() == 2);
    FUZZ_CHECK(args[1] == std::string_view(line).substr(kw::launch::kProgramPrefix.size()));
  }

  // Each part keeps its place: the line is a prefix of the parts laid side by side.
  std::string whole(kw::launch::kProgramPrefix);
  const auto fixed = [&whole](std::string_view text, std::size_t width) {
    text = text.substr(0, width);
    whole.append(text);
    whole.append(width - text.size(), ' ');
  };
  const auto nullEnded = [](std::string_view text) { return text.substr(0, text.find('\0')); };
  fixed(nullEnded(context.usuario), 8);
  fixed(nullEnded(context.password), 8);
  fixed(context.paso, 1);
  fixed(context.grupo, 4);
  fixed(nullEnded(context.compania), 2);
  fixed(context.aplicacion, 12);
  whole.append(nullEnded(context.bodega));
  whole.resize(std::min(whole.size(), kw::launch::kCommandLineMax));
  for (char& c : whole) {
    if (c == '\0') c = ' ';
  }
  FUZZ_CHECK(line == kw::Clip(whole));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kw::fuzz::Fields fields(data, size);
  const auto usuario = fields.Text();
  const auto password = fields.Text();
  const auto paso = fields.Text();
  const auto grupo = fields.Text();
  const auto compania = fields.Text();
  const auto aplicacion = fields.Text();
  const auto bodega = fields.Rest();

  // Any texts at all.
  CheckLine({usuario, password, paso, grupo, compania, aplicacion, bodega});

  // The same texts as the user-context globals hold them, at their widths.
  const decltype(QOR::USUARIO.Get()) u(usuario);
  const decltype(QOR::PASSWORD.Get()) p(password);
  const decltype(QOR::PASO.Get()) s(paso);
  const decltype(QOR::GRUPO.Get()) g(grupo);
  const decltype(QOR::COMPANIA.Get()) c(compania);
  const decltype(QOR::APLICACION.Get()) a(aplicacion);
  const decltype(GLO::BODEGA.Get()) b(bodega);
  CheckLine({u.View(), p.View(), s.View(), g.View(), c.View(), a.View(), b.View()});
  return 0;
}
