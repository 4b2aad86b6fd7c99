// Running an external program from a command line, without a shell: the program is the
// line's first word, and everything after the blank that ends it reaches the program
// unchanged as its one argument, so no character of the line can make anything else run.
// The program starts clean: no signal blocked, every signal's action the default, no
// descriptor open but 0, 1 and 2, whether ours or inherited, close-on-exec or not. The
// caller does not wait for the program; one reaper thread, started with the first
// program, collects every program that ends, so a program that never ends holds no
// thread. When the system has no thread or process left, the program is not run, and
// the caller only learns that it was not started.
// The line is Latin-1, one byte per character, and its fields lie at fixed character
// places; on Linux the argument reaches the program as UTF-8, so a character such as "Ñ"
// takes two bytes there and a reader must split the argument by characters, not bytes.
// Any thread; nothing here throws.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>
#include "runtime/export.hpp"

namespace kw {

// The program and its arguments that a command line runs.
KWOMD_RUNTIME_API std::vector<std::string> CommandArguments(std::string_view commandLine);

// Runs the command line (Latin-1; the program gets it as UTF-8). Returns whether the
// program was started; a caller that must stay silent may ignore it.
KWOMD_RUNTIME_API bool RunProgram(std::string_view commandLine);

// Replaces how command lines are run (tools that only trace them, tests, a host that
// names the program's file); an empty function puts the real one back.
using ProgramRunner = std::function<bool(std::string_view commandLine)>;
KWOMD_RUNTIME_API void SetProgramRunner(ProgramRunner runner);

// The real runner. Without `file` the line's first word is looked up on the PATH of the
// process's environment as it stands; with it, `file` is run exactly as named (a ':' in
// it is only a character), the line's first word still its argv[0]. Nobody's PATH changes.
KWOMD_RUNTIME_API bool SpawnProgram(std::string_view commandLine, const std::filesystem::path& file = {});

}  // namespace kw
