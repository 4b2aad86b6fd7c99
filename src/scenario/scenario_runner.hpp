// Runs a scenario in this process against the module, headless: the runner's thread is
// thread 1, each "open" calls KWOMD:TREEAPP on a new thread, the user's actions are
// posted to the menu's thread, and after every step the runner waits until that thread
// is idle, so that the trace is the same on every run.
// Call once per process, on the thread that adopted number 1.
#pragma once

#include <string>

#include "scenario/scenario.hpp"
#include "trace/trace_output.hpp"

namespace kw::scenario {

struct RunResult {
  int exitCode = 0;    // 0: every step ran; 1: the trace could not be written; 3: a step
                       // did not finish in time; 4: the system would not create a thread
                       // the step needs
  std::string reason;  // for a non-zero exit: which step, and what failed, waited or lacked
};

struct RunOptions {
  bool showSecrets = false;  // the password's part of a command line as it is, not asterisks
};

// Writes the trace to `out`; a write that fails ends the run after the step that made it
// (exit code 1). After a non-zero exit code the module's threads may still be blocked:
// the caller should end the process without tearing anything down.
RunResult RunScenario(const Scenario& scenario, trace::TraceOutput& out, const RunOptions& options = {});

}  // namespace kw::scenario
