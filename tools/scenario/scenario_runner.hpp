// Runs a scenario in this process against the module, headless: the runner's thread is
// thread 1, each "open" calls KWOMD:TREEAPP on a new thread, the user's actions are
// posted to the menu's thread, and after every step the runner waits until that thread
// is idle, so that the trace is the same on every run.
// Call once per process, on the thread that adopted number 1.
#pragma once

#include <ostream>
#include <string>

#include "scenario.hpp"

namespace kw::scenario {

struct RunResult {
  int exitCode = 0;    // 0: every step ran; 3: a step did not finish in time; 4: the
                       // system would not create a thread the step needs
  std::string reason;  // for exit 3 and 4: which step, and what it waited for or lacked
};

struct RunOptions {
  bool showSecrets = false;  // the password's part of a command line as it is, not asterisks
};

// Writes the trace to `out`. After exit code 3 or 4 the module's threads may still be blocked:
// the caller should end the process without tearing anything down.
RunResult RunScenario(const Scenario& scenario, std::ostream& out, const RunOptions& options = {});

}  // namespace kw::scenario
