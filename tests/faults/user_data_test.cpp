// The demo's user data against a machine that is not fresh: folders others can write or
// own, files planted by another user, an older version's 0644 files, FIFOs at the names
// the demo reads, a lock another program holds, no home or relative XDG values, and
// profile names that look like the demo's own files. Run as root, the cases that need
// another user's files make them with chown; as anyone else those are skipped.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "demo/recent_file.hpp"
#include "demo/user_data.hpp"
#include "process_files.hpp"
#include "runtime/safe_save.hpp"

namespace kw::demo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using faults::Read;

constexpr uid_t kOther = 65534;  // nobody: another user than the one under test

void Write(const fs::path& path, std::string_view text, mode_t mode) {
  std::ofstream(path, std::ios::binary) << text;
  ::chmod(path.c_str(), mode);
}

mode_t Mode(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// Runs `body` in a child and gives its status, or -1 when it had not ended within `limit`
// (it is then killed): what must not block is run where blocking cannot stall the test.
int EndsWithin(std::chrono::milliseconds limit, const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(body());
  const auto until = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > until) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(5ms);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

class UserDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kwomd-user-data-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    home_ = dir_ / "home";
    fs::create_directory(home_);
    ::chmod(home_.c_str(), 0700);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  UserEnvironment Home() const { return {home_.string(), std::nullopt, std::nullopt}; }
  fs::path Config() const { return home_ / ".config" / "inventarios"; }

  fs::path dir_;
  fs::path home_;
};

// Relative values are ignored; without an absolute HOME or XDG folder there is none.
TEST_F(UserDataTest, XdgFoldersCountOnlyWhenAbsolute) {
  struct Case {
    const char* name;
    UserEnvironment environment;
    std::optional<fs::path> config;
    std::optional<fs::path> cache;
  };
  const std::optional<std::string> none;
  const Case cases[] = {
      {"no HOME", {none, none, none}, std::nullopt, std::nullopt},
      {"empty HOME", {"", none, none}, std::nullopt, std::nullopt},
      {"relative HOME", {"casa", "xdg", "xdg"}, std::nullopt, std::nullopt},
      {"relative XDG values", {"/h", "conf", "./cache"}, "/h/.config", "/h/.cache"},
      {"empty XDG values", {"/h", "", ""}, "/h/.config", "/h/.cache"},
      {"absolute XDG values", {"/h", "/x/conf", "/x/cache"}, "/x/conf", "/x/cache"},
      {"absolute XDG values, no HOME", {none, "/x/conf", none}, "/x/conf", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto config = FindBase(BaseKind::kConfig, c.environment);
    const auto cache = FindBase(BaseKind::kCache, c.environment);
    EXPECT_EQ(config ? std::optional(config->path) : std::nullopt, c.config);
    EXPECT_EQ(cache ? std::optional(cache->path) : std::nullopt, c.cache);
  }
  // With no home nothing is kept, and one line says so.
  const auto data = OpenUserData({none, "conf", none}, "perfil.json", true);
  EXPECT_TRUE(data.configFolder.empty());
  EXPECT_TRUE(data.savedProfile.empty());
  EXPECT_NE(data.configRefusal.find("not kept"), std::string::npos) << data.configRefusal;

  // An XDG folder that is not there yet is made, 0700 like every folder on the way.
  const auto xdg = dir_ / "nueva" / "conf";
  const auto made = OpenUserData({none, xdg.string(), none}, "perfil.json", true);
  EXPECT_EQ(made.configRefusal, "");
  EXPECT_EQ(made.configFolder, xdg / "inventarios");
  for (const auto& folder : {xdg.parent_path(), xdg, xdg / "inventarios", xdg / "inventarios" / "perfiles"}) {
    EXPECT_EQ(Mode(folder), 0700u) << folder;
  }
}

// Folders others could change are refused, with the command that mends them, and nothing
// is made in them; a sticky folder of root's above the user's own (as /tmp) is fine.
TEST_F(UserDataTest, FoldersOthersCanChangeAreRefusedAndLeftAlone) {
  const bool root = ::geteuid() == 0;
  struct Case {
    const char* name;
    std::function<void(const fs::path& config)> plant;  // what another user left
    std::string said;                                   // in the refusal; empty: accepted
    bool needsRoot = false;
  };
  const Case cases[] = {
      {"open to all", [](const fs::path& c) { fs::create_directories(c), ::chmod(c.c_str(), 0777); },
       "others can write to it (mode 0777)"},
      {"open to its group", [](const fs::path& c) { fs::create_directories(c), ::chmod(c.c_str(), 0770); },
       "its group can write to it (mode 0770)"},
      {"~/.config open to all",
       [](const fs::path& c) { fs::create_directories(c), ::chmod(c.parent_path().c_str(), 0777); },
       "others can write to it"},
      {"home open to all", [this](const fs::path&) { ::chmod(home_.c_str(), 0777); }, "others can write to it"},
      {"another user's", [](const fs::path& c) { fs::create_directories(c), ::chown(c.c_str(), kOther, kOther); },
       "belongs to user 65534", true},
      {"a link to another user's folder",
       [this](const fs::path& c) {
         fs::create_directories(c.parent_path());
         const auto theirs = dir_ / "theirs";
         fs::create_directory(theirs);
         ::chown(theirs.c_str(), kOther, kOther);
         fs::create_directory_symlink(theirs, c);
       },
       "belongs to user 65534", true},
      {"a file in place of the folder",
       [](const fs::path& c) { fs::create_directories(c.parent_path()), Write(c, "", 0600); }, "is not a folder"},
      {"the user's own, 0755", [](const fs::path& c) { fs::create_directories(c), ::chmod(c.c_str(), 0755); }, ""},
      {"a link to the user's own folder under a sticky folder of root's",
       [this](const fs::path& c) {
         fs::create_directories(c.parent_path());
         const auto sticky = dir_ / "tmp";
         fs::create_directory(sticky);
         ::chmod(sticky.c_str(), 01777);
         fs::create_directory(sticky / "mine");
         ::chmod((sticky / "mine").c_str(), 0700);
         fs::create_directory_symlink(sticky / "mine", c);
       },
       "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsRoot && !root) continue;
    TearDown();
    SetUp();
    c.plant(Config());
    const auto before = fs::exists(Config()) && fs::is_directory(Config());
    const auto data = OpenUserData(Home(), "perfil.json", true);
    if (c.said.empty()) {
      EXPECT_EQ(data.configRefusal, "");
      EXPECT_FALSE(data.savedProfile.empty());
      continue;
    }
    EXPECT_NE(data.configRefusal.find(c.said), std::string::npos) << data.configRefusal;
    EXPECT_NE(data.configRefusal.find("nothing is read from it or saved in it (run"), std::string::npos)
        << data.configRefusal;
    EXPECT_EQ(data.configRefusal.find('\n'), std::string::npos);
    EXPECT_TRUE(data.configFolder.empty());
    EXPECT_TRUE(data.savedProfile.empty());
    if (before) {
      EXPECT_FALSE(fs::exists(Config() / kProfilesFolderName)) << "something was made in it";
    }
  }
}

// A file another user planted in the user's folder (an earlier open folder) is neither
// read nor saved over; a file others can write is not read either.
TEST_F(UserDataTest, PlantedFilesAreNeitherReadNorSavedOver) {
  const auto data = OpenUserData(Home(), "perfil.json", true);
  ASSERT_FALSE(data.savedProfile.empty()) << data.configRefusal;
  Write(data.savedProfile, "{\"answers\": {\"LEERSCC\": {\"?Button1\": \"  \"}}}", 0666);
  auto read = ReadPrivateFile(data.savedProfile, 1 << 20);
  EXPECT_EQ(read.outcome, ReadOutcome::kRefused);
  EXPECT_NE(read.why.find("chmod go-w"), std::string::npos) << read.why;
  EXPECT_FALSE(SavePrivateFile(data.savedProfile, "secreto9"));

  if (::geteuid() != 0) GTEST_SKIP() << "another user's file needs root to make";
  ::chmod(data.savedProfile.c_str(), 0644);
  ASSERT_EQ(::chown(data.savedProfile.c_str(), kOther, kOther), 0);
  read = ReadPrivateFile(data.savedProfile, 1 << 20);
  EXPECT_EQ(read.outcome, ReadOutcome::kRefused);
  EXPECT_NE(read.why.find("belongs to user 65534"), std::string::npos) << read.why;
  const auto saved = SavePrivateFile(data.savedProfile, "secreto9");
  EXPECT_FALSE(saved);
  EXPECT_NE(saved.error.find("belongs to user 65534"), std::string::npos) << saved.error;
  struct stat st {};
  ASSERT_EQ(::stat(data.savedProfile.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, kOther);
  EXPECT_EQ(Read(data.savedProfile).find("secreto9"), std::string::npos);
}

// An older version left the copy 0644 in a 0755 folder: the next save makes both the
// user's alone and says so, once.
TEST_F(UserDataTest, AnOlderOpenFileIsMadePrivateAtTheNextSaveAndSaidOnce) {
  const auto data = OpenUserData(Home(), "perfil.json", true);
  ASSERT_FALSE(data.savedProfile.empty()) << data.configRefusal;
  const auto folder = data.savedProfile.parent_path();
  Write(data.savedProfile, "viejo", 0644);
  ::chmod(folder.c_str(), 0755);

  const auto first = SavePrivateFile(data.savedProfile, "nuevo");
  ASSERT_TRUE(first) << first.error;
  EXPECT_EQ(Mode(data.savedProfile), 0600u);
  EXPECT_EQ(Mode(folder), 0700u);
  EXPECT_EQ(first.note, data.savedProfile.string() +
                            ": others could read it (mode 0644); it is now 0600, and its "
                            "folder 0700");
  const auto second = SavePrivateFile(data.savedProfile, "otra vez");
  ASSERT_TRUE(second) << second.error;
  EXPECT_EQ(second.note, "");
  EXPECT_EQ(Read(data.savedProfile), "otra vez");
}

// A FIFO at a name the demo reads is refused at once, never opened for a reader that
// never comes; the same for the recent list.
TEST_F(UserDataTest, AFifoAtANameTheDemoReadsIsRefusedWithoutBlocking) {
  const auto data = OpenUserData(Home(), "perfil.json", true);
  ASSERT_FALSE(data.savedProfile.empty()) << data.configRefusal;
  const auto recent = RecentFileFor(data.configFolder, "DEMO");
  for (const auto& fifo : {data.savedProfile, recent}) ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

  EXPECT_EQ(EndsWithin(5s,
                       [&] {
                         const auto read = ReadPrivateFile(data.savedProfile, 1 << 20);
                         return read.outcome == ReadOutcome::kRefused &&
                                        read.why.find("is not a regular file") != std::string::npos
                                    ? 0
                                    : 1;
                       }),
            0);
  EXPECT_EQ(EndsWithin(5s,
                       [&] {
                         const auto read = LoadRecent(recent);
                         return !read && read.Error().find("is not a regular file") != std::string::npos ? 0 : 1;
                       }),
            0);
}

// Another program holds the lock for good: the save gives up after its wait, says so,
// and the old file stays; the recent list, saved from the GUI thread, waits briefly.
TEST_F(UserDataTest, ALockHeldByAnotherProgramIsWaitedForABoundedTime) {
  const auto file = dir_ / "recent-DEMO.json";
  Write(file, "{\"recent\": []}\n", 0600);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  if (holder == 0) {
    const int fd = ::open((file.string() + ".lock").c_str(), O_RDWR | O_CREAT, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
    (void)!::write(ready[1], "x", 1);
    ::pause();
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);

  EXPECT_EQ(EndsWithin(5s,
                       [&] {
                         const auto saved = SafeSave(file, "x", SaveOptions{.lockWait = 300ms});
                         return !saved && saved.error.find(
                                              "another program holds its lock file recent-DEMO.json.lock (waited "
                                              "0.3 s)") != std::string::npos
                                    ? 0
                                    : 1;
                       }),
            0);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(EndsWithin(5s,
                       [&] {
                         const auto saved = SaveRecent(file, {"Sistema de Inventarios"});
                         return !saved && !saved.Error().empty() ? 0 : 1;
                       }),
            0);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  EXPECT_EQ(Read(file), "{\"recent\": []}\n");
}

// No profile's saved copy shares a name with the demo's own files (the recent lists, the
// saves' locks and temporaries) or with another profile's copy.
TEST_F(UserDataTest, NoProfileNameCollidesWithTheDemosOwnFiles) {
  const char* names[] = {"recent-DEMO.json", "perfil.json", "perfil.json.lock", ".perfil.json.save-abc123",
                         "%2Eperfil.json",   ".perfil",     "perfil%2Elock",    "perfil.lock"};
  std::set<fs::path> copies;
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const auto data = OpenUserData(Home(), name, true);
    ASSERT_FALSE(data.savedProfile.empty()) << data.configRefusal;
    EXPECT_NE(data.savedProfile, RecentFileFor(data.configFolder, "DEMO"));
    const std::string own = data.savedProfile.filename().string();
    EXPECT_FALSE(own.starts_with(".")) << own;
    EXPECT_FALSE(own.ends_with(".lock")) << own;
    EXPECT_TRUE(copies.insert(data.savedProfile).second) << "two profiles share " << own;
  }
  for (const auto& copy : copies) EXPECT_TRUE(SavePrivateFile(copy, copy.filename().string()));
  for (const auto& copy : copies) EXPECT_EQ(Read(copy), copy.filename().string());
}

// What an older version saved straight in the configuration folder is moved to the
// profiles folder at the next start, never over a copy saved there since; the recent
// lists stay where they are.
TEST_F(UserDataTest, AnOlderVersionsCopyIsMovedToTheProfilesFolder) {
  fs::create_directories(Config());
  ::chmod(Config().c_str(), 0700);
  Write(Config() / "perfil.json", "de antes", 0600);
  Write(Config() / "recent-DEMO.json", "{\"recent\": []}", 0600);
  auto data = OpenUserData(Home(), "perfil.json", false);  // a screenshot moves nothing
  EXPECT_EQ(data.savedProfile, Config() / "perfil.json");
  data = OpenUserData(Home(), "perfil.json", true);
  EXPECT_EQ(data.savedProfile, Config() / "perfiles" / "perfil.json");
  EXPECT_EQ(Read(data.savedProfile), "de antes");
  EXPECT_FALSE(fs::exists(Config() / "perfil.json"));

  Write(Config() / "perfil.json", "otra copia vieja", 0600);
  data = OpenUserData(Home(), "perfil.json", true);
  EXPECT_EQ(Read(data.savedProfile), "de antes");
  data = OpenUserData(Home(), "recent-DEMO.json", true);
  EXPECT_EQ(Read(Config() / "recent-DEMO.json"), "{\"recent\": []}");
  EXPECT_FALSE(fs::exists(data.savedProfile));
}

}  // namespace
}  // namespace kw::demo
