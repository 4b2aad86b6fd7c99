#include "runtime/external_program.hpp"

#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "runtime/latin1.hpp"
#include "runtime/probe.hpp"

extern char** environ;

namespace kw {
namespace {

std::mutex gRunnerMutex;
ProgramRunner gRunner;

// Collects the programs that end. One thread for the whole process, started with the
// first program and never ended; it lives in a block that is never freed, since the
// thread may outlast every static object.
class Reaper {
 public:
  static Reaper& Instance() {
    static Reaper* reaper = new Reaper;
    return *reaper;
  }

  // Runs `spawn` (which returns posix_spawn's result and sets the pid) with the reaper
  // ready to take the program: its thread runs and a place for the pid is kept. False when
  // the system has no thread to give or the program did not start.
  template <class Spawn>
  bool Start(Spawn&& spawn) {
    std::unique_lock lock(mutex_);
    // A child made by fork has no reaper thread, whatever its parent had.
    if (startedIn_ != ::getpid() && !StartThread()) return false;
    pending_.reserve(pending_.size() + 1);  // may throw std::bad_alloc, before the program runs
    pid_t pid = 0;
    if (spawn(pid) != 0) return false;
    pending_.push_back(pid);
    lock.unlock();
    wake_.notify_one();
    return true;
  }

 private:
  bool StartThread() {
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return false;
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    // The host's signals go to its own threads, never to this one.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    pthread_t thread;
    const bool started = pthread_create(&thread, &attr, &Reaper::Main, this) == 0;
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    pthread_attr_destroy(&attr);
    if (!started) return false;
    pending_.clear();  // a forked child's list is its parent's
    startedIn_ = ::getpid();
    return true;
  }

  static void* Main(void* self) {
    static_cast<Reaper*>(self)->Run();
    return nullptr;
  }

  // Waits for programs without blocking on any one of them, so that one that never ends
  // does not keep the others as zombies; with none left it sleeps until the next.
  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return !pending_.empty(); });
      std::erase_if(pending_, [](pid_t pid) {
        int status = 0;
        pid_t done = 0;
        do {
          done = ::waitpid(pid, &status, WNOHANG);
        } while (done < 0 && errno == EINTR);
        return done != 0;  // ended and collected, or not ours to collect any more
      });
      if (!pending_.empty()) wake_.wait_for(lock, std::chrono::milliseconds(50));
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<pid_t> pending_;
  pid_t startedIn_ = 0;  // the process whose reaper thread runs
};

// Blocks nothing and puts every signal's action back to the default in the program,
// whatever this process blocked or ignored, and closes every descriptor but the standard
// three: one that this process (or whoever started it) left without close-on-exec, a
// trace file say, must not reach the program.
class CleanStart {
 public:
  CleanStart() {
    attrOk_ = posix_spawnattr_init(&attr_) == 0;
    actionsOk_ = posix_spawn_file_actions_init(&actions_) == 0;
    if (!attrOk_ || !actionsOk_) return;
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    ok_ = posix_spawnattr_setsigmask(&attr_, &none) == 0 && posix_spawnattr_setsigdefault(&attr_, &all) == 0 &&
          posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0 &&
          posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1) == 0;
  }
  ~CleanStart() {
    if (actionsOk_) posix_spawn_file_actions_destroy(&actions_);
    if (attrOk_) posix_spawnattr_destroy(&attr_);
  }
  CleanStart(const CleanStart&) = delete;
  CleanStart& operator=(const CleanStart&) = delete;

  bool Ok() const { return ok_; }
  const posix_spawnattr_t* Attributes() const { return &attr_; }
  const posix_spawn_file_actions_t* Actions() const { return &actions_; }

 private:
  posix_spawnattr_t attr_;
  posix_spawn_file_actions_t actions_;
  bool attrOk_ = false;
  bool actionsOk_ = false;
  bool ok_ = false;
};

}  // namespace

std::vector<std::string> CommandArguments(std::string_view commandLine) {
  std::vector<std::string> args;
  const auto blank = commandLine.find(' ');
  args.emplace_back(commandLine.substr(0, blank));
  if (blank != std::string_view::npos) args.emplace_back(commandLine.substr(blank + 1));
  return args;
}

bool SpawnProgram(std::string_view commandLine, const std::filesystem::path& file) {
  try {
    auto args = CommandArguments(Utf8FromLatin1(commandLine));
    if (args.front().empty()) return false;
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    const CleanStart clean;
    if (!clean.Ok()) return false;
    return Reaper::Instance().Start([&](pid_t& pid) {
      return file.empty() ? posix_spawnp(&pid, argv[0], clean.Actions(), clean.Attributes(), argv.data(), environ)
                          : posix_spawn(&pid, file.c_str(), clean.Actions(), clean.Attributes(), argv.data(), environ);
    });
  } catch (...) {
    return false;  // no memory for the arguments: the program does not run
  }
}

bool RunProgram(std::string_view commandLine) {
  try {
    if (auto* probe = CurrentProbe()) probe->ProgramRun(commandLine);
    ProgramRunner runner;
    {
      std::lock_guard lock(gRunnerMutex);
      runner = gRunner;
    }
    return runner ? runner(commandLine) : SpawnProgram(commandLine);
  } catch (...) {
    return false;
  }
}

void SetProgramRunner(ProgramRunner runner) {
  std::lock_guard lock(gRunnerMutex);
  gRunner = std::move(runner);
}

}  // namespace kw
