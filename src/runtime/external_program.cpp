#include "runtime/external_program.hpp"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <mutex>
#include <thread>

#include "runtime/latin1.hpp"
#include "runtime/probe.hpp"

extern char** environ;

namespace kw {
namespace {

std::mutex gRunnerMutex;
ProgramRunner gRunner;

}  // namespace

std::vector<std::string> CommandArguments(std::string_view commandLine) {
  std::vector<std::string> args;
  const auto blank = commandLine.find(' ');
  args.emplace_back(commandLine.substr(0, blank));
  if (blank != std::string_view::npos) args.emplace_back(commandLine.substr(blank + 1));
  return args;
}

bool SpawnProgram(std::string_view commandLine) {
  auto args = CommandArguments(Utf8FromLatin1(commandLine));
  if (args.front().empty()) return false;
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  // Nobody waits for the program; a reaper keeps it from lingering as a zombie.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

bool RunProgram(std::string_view commandLine) {
  if (auto* probe = CurrentProbe()) probe->ProgramRun(commandLine);
  ProgramRunner runner;
  {
    std::lock_guard lock(gRunnerMutex);
    runner = gRunner;
  }
  return runner ? runner(commandLine) : SpawnProgram(commandLine);
}

void SetProgramRunner(ProgramRunner runner) {
  std::lock_guard lock(gRunnerMutex);
  gRunner = std::move(runner);
}

}  // namespace kw
