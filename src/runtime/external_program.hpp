// Running an external program from a command line, without a shell: the program is the
// line's first word, found on PATH, and everything after the blank that ends it reaches
// the program unchanged as its one argument, so no character of the line can make
// anything else run. The caller does not wait for the program.
// Any thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kw {

// The program and its arguments that a command line runs.
std::vector<std::string> CommandArguments(std::string_view commandLine);

// Runs the command line (Latin-1; the program gets it as UTF-8). Returns whether the
// program was started; a caller that must stay silent may ignore it.
bool RunProgram(std::string_view commandLine);

// Replaces how command lines are run (tools that only trace them, tests); an empty
// function puts the real one back.
using ProgramRunner = std::function<bool(std::string_view commandLine)>;
void SetProgramRunner(ProgramRunner runner);

// The real runner: spawns the program and reaps it when it ends.
bool SpawnProgram(std::string_view commandLine);

}  // namespace kw
