// The command line of the demo host `inventarios`.
#pragma once

#include <optional>
#include <string>

namespace kw::demo {

struct Options {
  std::string profile;
  std::string screenshot;
  std::string trace;
};

// Parses the options; returns the exit status when the program ends here (help, version,
// a usage error), else nothing. Needs no QCoreApplication, so that it runs before Qt
// looks for a display.
std::optional<int> ParseOptions(int argc, char** argv, Options& options);

}  // namespace kw::demo
