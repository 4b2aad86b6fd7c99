// kwomd-scenario FILE: runs one scenario against the menu module in this process and
// writes its trace to standard output as JSON Lines.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.hpp"
#include "kwomd/version.h"
#include "runtime/threads.hpp"
#include "scenario/scenario.hpp"
#include "scenario/scenario_runner.hpp"
#include "usercontext/global_names.hpp"
#include "usercontext/stand_in_input.hpp"

namespace {

constexpr std::string_view kDescription =
    R"(Runs one scenario against the menu module KWOMD in this process, on the headless window
model, with recording stand-ins for every outside module, and writes a trace to standard
output, one JSON object a line. FILE "-" reads the scenario from standard input; a
scenario may hold at most 4 MiB.
)";

constexpr std::string_view kExitStatus = R"(Exit status:
  0  every step ran
  1  the trace could not be written (standard output closed, its reader gone, a full
     disk); the run stops after that step
  2  the command line is wrong, or the scenario is malformed or cannot be read (standard
     error names the step's index and the key; nothing runs)
  3  a step did not finish within 10 s (the module blocked)
  4  the system would not create a thread a step needs

Scenario:
  A scenario is a JSON object (UTF-8) with three optional keys:

  "globals": { KEY: VALUE, ... }  set before the first step
)";

// The globals part of the help, from the globals' one table.
std::string GlobalsHelp() {
  using kw::usercontext::GlobalKind;
  // Builds one paragraph of the help: the head, then the quoted names of the globals of one kind,
  // wrapped, then the tail. The three heads are each seven characters wide, so with the six blanks
  // before them the names start after column 13, and the continuation lines are indented by the
  // same 13.
  const auto line = [](std::string_view head, GlobalKind kind, std::string_view tail) {
    std::string out = "      " + std::string(head);
    std::size_t width = out.size();
    for (const auto& g : kw::usercontext::GlobalNames()) {
      if (g.kind != kind) continue;
      const std::string word = " \"" + std::string(g.name) + "\"";
      // The word counts its leading blank and both quotes: QOR:USUARIO has 11 characters and takes
      // 14. At width 74 it still fits, since 88 is not above the limit; at 75 it moves to a new
      // line. The tail is added without being measured.
      if (width + word.size() > 88) {
        out += "\n             ";
        width = 13;
      }
      out += word;
      width += word.size();
    }
    return out + "   " + std::string(tail) + "\n";
  };
  // GlobalRequest is added by hand because it belongs to the menu thread and is not in the table
  // that the lambda walks.
  return line("texts  ", GlobalKind::Text, "(cut to the global's width)") +
         line("bytes  ", GlobalKind::Byte, "(0 to 255)") + line("numbers", GlobalKind::Int32, "(32-bit signed)") +
         "      \"" + std::string(kw::scenario::kGlobalRequest) + "\"   (the menu thread's GlobalRequest, 0 to 255)\n";
}

constexpr std::string_view kScenarioAfterGlobals = R"(
  "answers": how the outside modules answer
      "O_VERIFI": {"default": 0|1, "by_procedure": {"NAME": 0|1, ...}}   (absent: 1)
      "LEERSPR": TEXT   "LEERSCC": {"CONTROL": "CODE", ...}   "LEERVSV": TEXT
      "start_fails": ["EXPORTED NAME", ...]   starts of these yield 0
      "WINSLCBDG": TEXT   what the warehouse selector leaves in GLO:BODEGA
      "message_box": [CODE, ...]   used in order; then Cancel, else No, else OK
      "run_program": true   the external program is really run, besides traced
  "steps": [ {STEP: ARGUMENT}, ... ]   each an object with one key
      {"init": {"errors": "host"|null, "ini": "host"|null}}   {"kill": {}}
      {"open": {}}   {"close": {}}   {"snapshot": {}}
      {"select": ROW}   {"accept": FIELD}   {"choose": ROW}   {"type": "TEXT"}
      {"tick": 0|1}   {"key": CODE}   {"expand": [ROW, true|false]}
      {"post": EVENT}   {"set": { globals as above }}

  Trace lines carry "ev": call, start, run, notify, message, prop, global, select, post,
  presskey, alert, wm, returned, refused, snapshot. docs/scenario.md describes every
  one (installed in )" KWOMD_DOC_DIR R"().
)";

// Returns the exit status as well as writing the reason, so that main can report and leave in one
// statement.
int Malformed(const std::string& reason) {
  std::cerr << "kwomd-scenario: " << reason << '\n';
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  kw::threads::AdoptMainThread();

  kw::scenario::RunOptions runOptions;
  std::vector<std::string> files;
  // The raw text after the globals opens with a line break that only serves the layout of the
  // source. GlobalsHelp already ends its last line, so substr(1) drops that break to avoid an
  // empty line in the help.
  const std::string epilogue = std::string(kExitStatus) + GlobalsHelp() + std::string(kScenarioAfterGlobals.substr(1));
  kw::cli::CommandLine line("kwomd-scenario", KWOMD_VERSION_STRING, "[OPTION]... FILE", kDescription, epilogue);
  line.Flag("show-secrets", 0,
            "the trace shows the password in the external program's command line; without it that part is "
            "asterisks",
            runOptions.showSecrets);
  line.Arguments("one scenario file, or - for standard input", 1, 1, files);
  if (const auto done = line.Parse(argc, argv, std::cout, std::cerr)) return *done;

  // Exactly one argument was declared, so once Parse lets the run go on the list has its element.
  const std::string& path = files.front();
  // Used in error messages only; reading still goes by the path, where "-" stands for standard
  // input.
  const std::string shown = path == "-" ? std::string("<stdin>") : path;
  auto read = kw::usercontext::ReadInput(path);
  if (const auto* error = std::get_if<kw::usercontext::InputError>(&read)) {
    return Malformed(shown + ": " + error->Message());
  }
  // A reference into the variant above, so the text is not copied and lives as long as that
  // variant does.
  const std::string& text = std::get<std::string>(read);

  // The whole scenario is parsed before the trace output exists, so a malformed one runs no step
  // and writes no trace line.
  auto parsed = kw::scenario::ParseScenario(text);
  if (const auto* error = std::get_if<kw::scenario::ParseError>(&parsed)) {
    return Malformed(shown + ": " + error->Message());
  }

  // The trace goes to the file descriptor itself and not through std::cout.
  kw::trace::TraceOutput out(STDOUT_FILENO);
  const auto result = kw::scenario::RunScenario(std::get<kw::scenario::Scenario>(parsed), out, runOptions);
  // Every status other than 0 from the run leaves this way, so a failed write or a thread that
  // could not be created also skips the normal teardown.
  if (result.exitCode != 0) {
    // _Exit neither flushes streams nor runs destructors, so whatever is still buffered has to be
    // pushed out by hand first.
    std::cout.flush();
    std::cerr << "kwomd-scenario: " << result.reason << '\n';
    std::cerr.flush();
    std::_Exit(result.exitCode);  // the module's threads are stuck; nothing can be torn down
  }
  return 0;
}
