/*
 * Declares the host's three file options to the command-line parser and copies what it read into
 * Options, or hands back the exit status when the parser ends the run.
 */
#include "host_options.hpp"

#include <iostream>
#include <vector>

#include "cli/command_line.hpp"
#include "kwomd/version.h"

namespace kw::demo {
namespace {

constexpr const char* kDescription =
    R"(The demo host of the menu module KWOMD: opens the menu of the Sistema de Inventarios
with stand-in modules that answer from a profile.
)";

constexpr const char* kExitStatus = R"(Exit status:
  0  the menu was closed, or the screenshot written
  1  no display to open the window on (DISPLAY and WAYLAND_DISPLAY unset or unreachable),
     or the screenshot could not be made or written
  2  the command line is wrong, the profile cannot be read or is malformed, or the trace
     cannot be written
)";

}  // namespace

// The caller goes on only when this returns nothing; a returned 0 is still a reason to stop, so
// test for a value and not for its number.
std::optional<int> ParseOptions(int argc, char** argv, Options& options) {
  std::optional<std::string> profile;
  std::optional<std::string> screenshot;
  std::optional<std::string> trace;
  // Line.Arguments needs somewhere to put positional arguments; with both limits at 0 it accepts
  // none.
  std::vector<std::string> none;
  kw::cli::CommandLine line("inventarios", KWOMD_VERSION_STRING, "[OPTION]...", kDescription, kExitStatus);
  line.Value("profile", 0, "FILE",
             "read the user's context and the stand-ins' answers from FILE (JSON); without it, the demo profile "
             "installed with the program",
             profile);
  line.Value("screenshot", 0, "FILE",
             "render the opened menu window to FILE (PNG) and exit; with no display, "
             "offscreen",
             screenshot);
  line.Value("trace", 0, "FILE",
             "write what crosses the menu module's edge to FILE as it happens: the properties, selections, events, "
             "message boxes, notifications and programs the run-time handles for it, one JSON object a line, texts "
             "in UTF-8 (as kwomd-scenario's trace)",
             trace);
  line.Arguments("no argument", 0, 0, none);
  // Options is written only after this line, so a run that ends here leaves it as the caller
  // passed it.
  if (const auto done = line.Parse(argc, argv, std::cout, std::cerr)) return *done;
  // An option not given becomes an empty string, so later code can tell its absence only by
  // emptiness.
  options.profile = profile.value_or(std::string());
  options.screenshot = screenshot.value_or(std::string());
  options.trace = trace.value_or(std::string());
  return std::nullopt;
}

}  // namespace kw::demo
