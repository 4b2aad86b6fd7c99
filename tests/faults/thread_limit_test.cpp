// At the system's limit of threads and processes nothing aborts. Each case runs in a
// child process that drops to a user id of its own (nobody else's processes count against
// it) and sets RLIMIT_NPROC to its own threads plus a few, then runs the external program
// or the scenario runner: the program is run and collected, or not run at all; a procedure
// that cannot start gets thread 0 and the menu goes on; a menu whose thread cannot start is
// reported as that, not as a module that blocked.
//
// Root is needed to take a user id of one's own; as any other user the limit would count
// that user's other processes too, so the cases are skipped with a line saying so.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "process_files.hpp"
#include "runtime/external_program.hpp"

namespace kw {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using faults::Read;
using faults::ThreadsOfThisProcess;

// Whether a process whose parent is this one exists, ended or not.
bool HasChildren() { return !faults::Children().empty(); }

// Why these cases cannot run here, or nothing.
std::string WhyNot() {
  if (::geteuid() != 0) return "needs root to drop to a user id of its own for RLIMIT_NPROC; skipped";
  return {};
}

// In the child: becomes a user nobody else is, allowed `extra` tasks beyond its own.
void DropAndLimit(unsigned extra) {
  const uid_t id = 1500000000u + static_cast<uid_t>(::getpid());
  if (::setgroups(0, nullptr) != 0 || ::setgid(id) != 0 || ::setuid(id) != 0) ::_exit(90);
  const rlim_t limit = ThreadsOfThisProcess() + extra;
  const rlimit nproc{limit, limit};
  if (::setrlimit(RLIMIT_NPROC, &nproc) != 0) ::_exit(91);
}

// Runs `body` in a limited child; its exit status, or -signal when it was killed.
int InLimitedChild(unsigned extra, const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child == 0) {
    DropAndLimit(extra);
    ::_exit(body());
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return -1000;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

class ThreadLimitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const auto why = WhyNot(); !why.empty()) GTEST_SKIP() << why;
    std::string pattern = (fs::temp_directory_path() / "kwomd-limit-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    fs::permissions(dir_, fs::perms::all);  // the child's user writes here
    program_ = dir_ / "Tavirox";
    std::ofstream(program_) << "#!/bin/sh\nexit 0\n";
    fs::permissions(program_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::group_read |
                                  fs::perms::others_exec | fs::perms::others_read);
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  fs::path dir_;
  fs::path program_;
};

// No thread and no process left: not run, and the caller goes on. One thread left: the
// reaper starts, the program cannot: not run. Two: run, and collected.
TEST_F(ThreadLimitTest, TheExternalProgramRunsAndIsCollectedOrDoesNotRunAtAll) {
  struct Case {
    unsigned extra;
    bool runs;
  };
  for (const Case c : {Case{0, false}, Case{1, false}, Case{3, true}}) {
    SCOPED_TRACE(c.extra);
    const int status = InLimitedChild(c.extra, [&] {
      SetProgramRunner([&](std::string_view line) { return SpawnProgram(line, program_); });
      const bool ran = RunProgram("Tavirox JOSE");
      SetProgramRunner(nullptr);
      if (ran != c.runs) return 21;
      // Collected: no child of ours is left, not even as a zombie.
      const auto until = std::chrono::steady_clock::now() + 10s;
      while (HasChildren()) {
        if (std::chrono::steady_clock::now() > until) return 22;
        std::this_thread::sleep_for(10ms);
      }
      return 0;
    });
    EXPECT_EQ(status, 0);
  }
}

// The scenario runner at the limit, its output in files beside the scenario.
class RunnerAtLimitTest : public ThreadLimitTest {
 protected:
  struct Outcome {
    int status;
    std::string out;
    std::string err;
  };

  Outcome Run(unsigned extra, std::string_view scenario) {
    const auto file = dir_ / "scenario.json";
    std::ofstream(file) << scenario;
    const int out = ::open((dir_ / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    const int err = ::open((dir_ / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    const int status = InLimitedChild(extra, [&] {
      ::dup2(out, 1);
      ::dup2(err, 2);
      ::setenv("PATH", dir_.c_str(), 1);  // the runner finds our Tavirox, and nothing else
      // LeakSanitizer's check at exit needs a thread of its own, which the limit may refuse.
      const char* asan = std::getenv("ASAN_OPTIONS");
      const std::string options = std::string(asan != nullptr ? asan : "") + ":detect_leaks=0";
      ::setenv("ASAN_OPTIONS", options.c_str(), 1);
      ::execl(KWOMD_SCENARIO_RUNNER, KWOMD_SCENARIO_RUNNER, file.c_str(), static_cast<char*>(nullptr));
      return 99;
    });
    ::close(out);
    ::close(err);
    return {status, Read(dir_ / "out"), Read(dir_ / "err")};
  }
};

TEST_F(RunnerAtLimitTest, AMenuWhoseThreadCannotStartIsReportedAsSuch) {
  const auto outcome = Run(0, R"({"steps": [{"open": {}}, {"close": {}}]})");
  EXPECT_EQ(outcome.status, 4) << outcome.err;
  EXPECT_EQ(outcome.err,
            "kwomd-scenario: steps[0] \"open\": the menu's thread could not be created (the system refused a new "
            "thread)\n");
}

// The menu's own thread is the last one the system gives: the procedures it starts get
// thread 0, the external program does not run, and the menu goes on to its close.
TEST_F(RunnerAtLimitTest, ProceduresAndTheProgramThatCannotStartLeaveTheMenuWorking) {
  const auto outcome = Run(1, R"({
    "globals": {"GLO:BODEGA": "01"},
    "answers": {"run_program": true},
    "steps": [{"open": {}}, {"select": 4}, {"accept": 2}, {"select": 10}, {"accept": 2}, {"close": {}}]
  })");
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.err, "");
  EXPECT_NE(outcome.out.find(R"("ev":"start")"), std::string::npos) << outcome.out;
  EXPECT_NE(outcome.out.find(R"("thread":0})"), std::string::npos) << outcome.out;
  EXPECT_NE(outcome.out.find(R"("ev":"run")"), std::string::npos) << outcome.out;
  EXPECT_NE(outcome.out.find(R"({"ev":"returned")"), std::string::npos) << outcome.out;
}

#ifdef KWOMD_DEMO
// The demo at the limit draws its menu offscreen or says in one line which thread could
// not start and ends with status 1, at once; it never waits with no window.
TEST_F(RunnerAtLimitTest, TheDemoSaysWhichThreadCouldNotStart) {
  const auto shot = dir_ / "menu.png";
  const int err = ::open((dir_ / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  const auto started = std::chrono::steady_clock::now();
  const int status = InLimitedChild(0, [&] {
    ::dup2(err, 2);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::unsetenv("HOME");  // a screenshot keeps nothing of the user's
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("XDG_CACHE_HOME");
    // Qt makes a runtime folder of its own under TMPDIR when the session names none: in
    // the test's folder, not the suite's.
    ::unsetenv("XDG_RUNTIME_DIR");
    ::setenv("TMPDIR", dir_.c_str(), 1);
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string options = std::string(asan != nullptr ? asan : "") + ":detect_leaks=0";
    ::setenv("ASAN_OPTIONS", options.c_str(), 1);
    ::execl(KWOMD_DEMO, KWOMD_DEMO, "--profile", KWOMD_DEMO_PROFILE, "--screenshot", shot.c_str(),
            static_cast<char*>(nullptr));
    return 99;
  });
  ::close(err);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
  EXPECT_EQ(status, 1);
  // Qt may say something of its own about the session (XDG_RUNTIME_DIR); ours is one line.
  const std::string said = Read(dir_ / "err");
  const std::string line =
      "inventarios: the menu's thread could not start (the system refused a new thread: too many threads or "
      "processes for this user)\n";
  EXPECT_TRUE(said.ends_with(line)) << said;
  EXPECT_EQ(said.find("inventarios:"), said.size() - line.size()) << said;
  EXPECT_FALSE(fs::exists(shot));
}
#endif

}  // namespace
}  // namespace kw
