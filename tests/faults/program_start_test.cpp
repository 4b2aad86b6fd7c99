// How the external program starts and ends: clean (no signal blocked or ignored because
// the host blocked or ignored it, no descriptor but 0-2 open, whoever opened it), found as the file the host names (a
// ':' in its folder is only a character, and PATH is not touched), and collected by one reaper thread however many
// programs run, so a program that never ends holds no thread and an ended one leaves no zombie.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "process_files.hpp"
#include "runtime/external_program.hpp"

namespace kw {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using faults::Children;
using faults::Read;
using faults::ThreadsOfThisProcess;

void WriteProgram(const fs::path& path, std::string_view text) {
  std::ofstream(path, std::ios::binary) << text;
  fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec);
}

bool WaitFor(const fs::path& path, std::chrono::milliseconds wait = 10s) {
  const auto until = std::chrono::steady_clock::now() + wait;
  while (!fs::exists(path)) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

// Writes down the signal mask and ignored set the program started with. It reads them with
// the shell's own words before it starts any other program, since a shell blocks every
// signal for a moment whenever it starts one.
constexpr std::string_view kSignalRecorder = R"(#!/bin/sh
while read -r name value; do
  case "$name" in SigBlk:|SigIgn:) echo "$name $value" ;; esac
done < /proc/$$/status > "${0%/*}/s.tmp"
/bin/mv "${0%/*}/s.tmp" "${0%/*}/signals"
)";

class ProgramStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kwomd-program-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    folder_ = dir_ / "bin:tools";  // a ':' that a PATH search would split at
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
  fs::path folder_;
};

TEST_F(ProgramStartTest, TheProgramStartsWithNoSignalBlockedOrIgnored) {
  WriteProgram(folder_ / "Tavirox", kSignalRecorder);
  sigset_t blocked, old;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGUSR1);
  sigaddset(&blocked, SIGTERM);
  ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &blocked, &old), 0);
  const auto oldInt = ::signal(SIGINT, SIG_IGN);
  const auto oldPipe = ::signal(SIGPIPE, SIG_IGN);
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";

  const bool started = SpawnProgram("Tavirox JOSE", folder_ / "Tavirox");

  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  ::signal(SIGINT, oldInt);
  ::signal(SIGPIPE, oldPipe);
  ASSERT_TRUE(started);
  ASSERT_TRUE(WaitFor(folder_ / "signals"));
  // Signals 32 and 33 are the C library's own (thread cancellation, set*id): a program
  // cannot change them and its C library sets them up for itself at its start.
  std::istringstream lines(Read(folder_ / "signals"));
  std::string label;
  unsigned long long blockedSeen = ~0ull, ignored = ~0ull;
  lines >> label >> std::hex >> blockedSeen >> label >> ignored;
  constexpr unsigned long long kLibraryOwn = (1ull << 31) | (1ull << 32);
  EXPECT_EQ(blockedSeen & ~kLibraryOwn, 0u) << Read(folder_ / "signals");
  EXPECT_EQ(ignored & ~kLibraryOwn, 0u) << Read(folder_ / "signals");
  EXPECT_EQ(std::getenv("PATH") ? std::getenv("PATH") : "", path);
}

TEST_F(ProgramStartTest, TheNamedFileRunsWithTheLinesFirstWordAsItsName) {
  WriteProgram(
      folder_ / "Tavirox",
      "#!/bin/sh\nd=${0%/*}\nprintf '%s|%s' \"$#\" \"$1\" > \"$d/a.tmp\" && /bin/mv \"$d/a.tmp\" \"$d/args\"\n");
  EXPECT_TRUE(SpawnProgram("Tavirox Jos\xE9    clave", folder_ / "Tavirox"));
  ASSERT_TRUE(WaitFor(folder_ / "args"));
  EXPECT_EQ(Read(folder_ / "args"), "1|Jos\xC3\xA9    clave");  // Latin-1 in, UTF-8 out
  EXPECT_FALSE(SpawnProgram("Tavirox x", folder_ / "missing"));
  EXPECT_FALSE(SpawnProgram("Tavirox x", folder_));  // a folder does not run
}

// The descriptors a program started by the script holds: every one the script got that is
// not close-on-exec, besides ls's own, open on the folder it lists.
constexpr std::string_view kDescriptorRecorder = R"(#!/bin/sh
/bin/ls -l /proc/self/fd > "${0%/*}/d.tmp"
/bin/mv "${0%/*}/d.tmp" "${0%/*}/descriptors"
)";

// The descriptors in `ls -l /proc/self/fd` output, but ls's own.
std::vector<int> Descriptors(const std::string& listing) {
  std::vector<int> found;
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    const auto arrow = line.find(" -> ");
    if (arrow == std::string::npos || line.compare(arrow + 4, 6, "/proc/") == 0) continue;
    const auto start = line.rfind(' ', arrow - 1);
    found.push_back(std::stoi(line.substr(start + 1, arrow - start - 1)));
  }
  return found;
}

// Descriptors this process holds without close-on-exec (its own leak, or one inherited
// from whoever started it) stay out of the program; so do close-on-exec ones.
TEST_F(ProgramStartTest, TheProgramGetsNoDescriptorButTheFirstThree) {
  WriteProgram(folder_ / "Tavirox", kDescriptorRecorder);
  const int inherited = ::open((dir_ / "inherited").c_str(), O_WRONLY | O_CREAT, 0600);  // no O_CLOEXEC
  ASSERT_GE(inherited, 0);
  const int high = ::fcntl(inherited, F_DUPFD, 100);  // past any range a program might close by hand
  ASSERT_GE(high, 100);
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);

  const bool started = SpawnProgram("Tavirox x", folder_ / "Tavirox");
  ::close(inherited);
  ::close(high);
  ::close(pipe[0]);
  ::close(pipe[1]);
  ASSERT_TRUE(started);
  ASSERT_TRUE(WaitFor(folder_ / "descriptors"));
  const auto listing = Read(folder_ / "descriptors");
  std::vector<int> beyond;
  for (const int fd : Descriptors(listing)) {
    if (fd > 2) beyond.push_back(fd);
  }
  EXPECT_TRUE(beyond.empty()) << "the program got descriptors past 2:\n" << listing;
}

// Twenty programs that end at once and one that does not: the process gains no thread,
// the ended programs are collected, and the one still running holds no thread.
TEST_F(ProgramStartTest, OneReaperCollectsEveryProgramAndHoldsNoThreadPerProgram) {
  WriteProgram(folder_ / "quick", "#!/bin/sh\nexit 0\n");
  WriteProgram(folder_ / "slow", "#!/bin/sh\nexec /bin/sleep 30\n");
  // The first program starts the reaper (and, under a sanitizer, maybe the sanitizer's own
  // thread); from then on no program adds a thread.
  ASSERT_TRUE(SpawnProgram("quick x", folder_ / "quick"));
  const auto settle = std::chrono::steady_clock::now() + 10s;
  while (!Children().empty() && std::chrono::steady_clock::now() < settle) std::this_thread::sleep_for(10ms);
  const std::size_t before = ThreadsOfThisProcess();
  ASSERT_TRUE(SpawnProgram("slow x", folder_ / "slow"));
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(SpawnProgram("quick x", folder_ / "quick"));
  EXPECT_EQ(ThreadsOfThisProcess(), before);

  const auto until = std::chrono::steady_clock::now() + 10s;
  while (Children().size() > 1 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(10ms);
  auto children = Children();
  ASSERT_EQ(children.size(), 1u) << "ended programs left as zombies";
  EXPECT_NE(children.front().second, 'Z');

  // The one that never ended ends now, and is collected as well.
  ::kill(children.front().first, SIGKILL);
  while (!Children().empty() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(10ms);
  EXPECT_TRUE(Children().empty());
  EXPECT_EQ(ThreadsOfThisProcess(), before);
}

}  // namespace
}  // namespace kw
