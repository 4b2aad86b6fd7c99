// The whole-file save under attack and accident: the mode a file had is kept, a symbolic
// link planted at any name the save uses is never followed, a full disk and a save killed
// at any moment leave the old or the new file whole, and savers in several processes
// never leave the file empty, torn or with the wrong mode.
#include "runtime/safe_save.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "process_files.hpp"

namespace kw {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using faults::Read;

void Write(const fs::path& path, std::string_view text) { std::ofstream(path, std::ios::binary) << text; }

mode_t Mode(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

class SafeSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kwomd-safe-save-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    file_ = dir_ / "perfil.json";
    victim_ = dir_ / "victim";
    Write(victim_, "victim");
    ::chmod(victim_.c_str(), 0644);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The temporaries a save left beside the file.
  std::vector<fs::path> Temporaries() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      if (entry.path().filename().string().starts_with(SaveTemporaryPrefix("perfil.json")))
        found.push_back(entry.path());
    }
    return found;
  }

  fs::path dir_;
  fs::path file_;
  fs::path victim_;
};

TEST_F(SafeSaveTest, KeepsTheModeTheFileHadAndMakesANewOneOwnerOnly) {
  const mode_t oldUmask = ::umask(0);  // a new file's mode comes from the save, not the umask
  ASSERT_TRUE(SafeSave(file_, "uno"));
  EXPECT_EQ(Mode(file_), 0600u);
  for (const mode_t mode : {0640u, 0604u, 0600u, 0444u}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(::chmod(file_.c_str(), mode), 0);
    const auto saved = SafeSave(file_, "dos-" + std::to_string(mode));
    ASSERT_TRUE(saved) << saved.error;
    EXPECT_EQ(Mode(file_), mode);
    EXPECT_EQ(Read(file_), "dos-" + std::to_string(mode));
  }
  ::umask(oldUmask);
  EXPECT_TRUE(Temporaries().empty());
}

// Every name the save touches, taken by a link to a file the user did not mean to write.
TEST_F(SafeSaveTest, NeverFollowsALinkPlantedAtAnyNameItUses) {
  struct Case {
    const char* name;
    fs::path link;
    bool saved;  // the save goes on (the link is not its business) or is refused
  };
  const Case cases[] = {
      {"the file itself", file_, false},
      {"its lock file", dir_ / "perfil.json.lock", false},
      {"a temporary's name", dir_ / (SaveTemporaryPrefix("perfil.json") + "aaaaaaaa"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir_ / "perfil.json.lock");
    fs::create_symlink(victim_, c.link);
    const auto result = SafeSave(file_, "nuevo");
    EXPECT_EQ(result.saved, c.saved) << result.error;
    EXPECT_EQ(Read(victim_), "victim");
    EXPECT_EQ(Mode(victim_), 0644u);
    if (c.saved) {
      EXPECT_EQ(Read(file_), "nuevo");
      EXPECT_FALSE(fs::is_symlink(fs::symlink_status(file_)));
    } else {
      EXPECT_EQ(result.error.rfind(file_.string() + ": cannot be saved: ", 0), 0u) << result.error;
      EXPECT_NE(result.error.find("symbolic link"), std::string::npos) << result.error;
      EXPECT_TRUE(fs::is_symlink(fs::symlink_status(c.link)));
    }
    fs::remove(c.link);
    fs::remove(file_);
    EXPECT_TRUE(Temporaries().empty());
  }
  // A dangling link at the file's name is not made into a file either.
  fs::create_symlink(dir_ / "nowhere", file_);
  EXPECT_FALSE(SafeSave(file_, "nuevo"));
  EXPECT_FALSE(fs::exists(dir_ / "nowhere"));
}

TEST_F(SafeSaveTest, RefusesWhatIsNotAFileAndNamesNoBytes) {
  fs::create_directories(file_ / "taken");
  const auto result = SafeSave(file_, "secreto9");
  EXPECT_FALSE(result);
  EXPECT_EQ(result.error, file_.string() + ": cannot be saved: it is not a regular file");
  EXPECT_TRUE(fs::is_directory(file_ / "taken"));
  EXPECT_TRUE(Temporaries().empty());
  EXPECT_FALSE(SafeSave(dir_ / "missing" / "perfil.json", "x"));
  const auto withNul = SafeSave(dir_ / std::string("perfil\0.json", 12), "x");  // would save "perfil"
  EXPECT_FALSE(withNul);
  EXPECT_NE(withNul.error.find("the name holds a NUL"), std::string::npos) << withNul.error;
  EXPECT_FALSE(fs::exists(dir_ / "perfil"));
  EXPECT_FALSE(SafeSave(dir_ / "..", "x"));
}

// A child process whose files may grow to 1 KiB: its save runs out of room half-way.
TEST_F(SafeSaveTest, DiskFullLeavesTheOldFileWholeAndNothingBeside) {
  ASSERT_TRUE(SafeSave(file_, "viejo"));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit small{1024, 1024};
    if (::setrlimit(RLIMIT_FSIZE, &small) != 0) ::_exit(10);
    const auto result = SafeSave(file_, std::string(64 * 1024, 'x'));
    if (result) ::_exit(11);
    if (result.error.find("the disk refused the write") == std::string::npos) ::_exit(12);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Read(file_), "viejo");
  EXPECT_TRUE(Temporaries().empty());
}

// What one saver writes: a header naming it and a body of a length and byte of its own, so
// that a reader can tell a whole save from a torn or mixed one.
std::string Payload(int writer, int round) {
  const std::size_t size = 1000 + static_cast<std::size_t>((writer * 7919 + round * 104729) % 60000);
  const std::string head = std::to_string(writer) + ":" + std::to_string(round) + ":" + std::to_string(size) + ":";
  return head + std::string(size, static_cast<char>('a' + writer));
}

bool Whole(const std::string& text) {
  int writer = 0, round = 0;
  std::size_t size = 0;
  char c1 = 0, c2 = 0, c3 = 0;
  std::istringstream in(text);
  if (!(in >> writer >> c1 >> round >> c2 >> size >> c3) || c1 != ':' || c2 != ':' || c3 != ':') return false;
  return writer >= 0 && writer < 26 && text == Payload(writer, round);
}

TEST_F(SafeSaveTest, ConcurrentSaversKilledAtRandomLeaveAWholeFile) {
  ASSERT_TRUE(SafeSave(file_, Payload(0, 0)));
  ASSERT_EQ(::chmod(file_.c_str(), 0640), 0);

  constexpr int kWriters = 4;
  constexpr int kKills = 60;
  const auto startWriter = [&](int writer) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      for (int round = 1;; ++round) {
        if (!SafeSave(file_, Payload(writer, round))) ::_exit(1);
      }
    }
    return pid;
  };
  std::vector<pid_t> writers;
  for (int w = 1; w <= kWriters; ++w) writers.push_back(startWriter(w));
  for (const pid_t pid : writers) ASSERT_GT(pid, 0);

  std::mt19937 random(20261223);
  const auto until = std::chrono::steady_clock::now() + 5s;
  int kills = 0;
  int reads = 0;
  while (kills < kKills && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
    const std::string seen = Read(file_);
    ++reads;
    ASSERT_TRUE(Whole(seen)) << "a reader saw " << seen.size() << " bytes: " << seen.substr(0, 40);
    ASSERT_EQ(Mode(file_), 0640u);
    const std::size_t victim = random() % writers.size();
    ::kill(writers[victim], SIGKILL);
    int status = 0;
    ::waitpid(writers[victim], &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "a saver failed on its own";
    writers[victim] = startWriter(static_cast<int>(victim) + 1);
    ASSERT_GT(writers[victim], 0);
    ++kills;
  }
  for (const pid_t pid : writers) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  EXPECT_GT(reads, 10);
  EXPECT_TRUE(Whole(Read(file_)));
  EXPECT_EQ(Mode(file_), 0640u);
  const auto left = Temporaries();
  ASSERT_LE(left.size(), 1u);
  // A saver killed before it set the mode leaves 0600; one killed after it, before the
  // rename, the file's own mode. Never a wider one.
  for (const auto& t : left) EXPECT_TRUE(Mode(t) == 0600u || Mode(t) == 0640u) << std::oct << Mode(t);

  // The next save removes what a killed one left.
  ASSERT_TRUE(SafeSave(file_, Payload(9, 9)));
  EXPECT_EQ(Read(file_), Payload(9, 9));
  EXPECT_TRUE(Temporaries().empty());
}

}  // namespace
}  // namespace kw
