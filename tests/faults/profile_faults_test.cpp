// The demo's profile under bad input the parser's own table leaves out, and a save that
// fails in the middle of writing: the error is one line naming the file, never quoting
// the profile, and the old profile stays whole.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "demo/profile.hpp"

namespace kw::demo {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPassword = "secreto9";

std::string WithPassword(std::string_view rest) {
  return std::string(R"({"globals": {"QOR:PASSWORD": ")") + std::string(kPassword) + "\"" + std::string(rest);
}

TEST(ProfileFaults, BadInputGivesOneLineNamingTheFileAndNoValue) {
  struct Case {
    const char* name;
    std::string json;
  };
  const Case cases[] = {
      {"empty file", ""},
      // clang-format off
      {"not UTF-8 in a text", WithPassword(R"(, "QOR:USUARIO": "Jos)" "\xE9" R"("}})")},
      {"not UTF-8 in a key", WithPassword(R"(, "QOR:US)" "\xFF" R"(": "x"}})")},
      // clang-format on
      {"number too large", WithPassword(R"(, "QOR:A_ADI": 1e999}})")},
      {"huge whole number", WithPassword(R"(, "GLO:QVARIA@317": 123456789012345678901234567890}})")},
      {"zero byte", WithPassword(std::string(R"(, "QOR:USUARIO": "a)") + '\0' + R"(b"}})")},
      {"cut short", WithPassword(R"(, "QOR:USUARIO": )")},
      {"nested deep", std::string(100000, '[') + std::string(100000, ']')},
      {"text for a list", WithPassword(R"(}, "warehouses": "01"})")},
      {"line break in an unknown key", WithPassword(R"(, "QOR:\nA_MOD": 1}})")},
      {"overlong warehouse code", WithPassword(R"(}, "warehouses": [{"code": ")" + std::string(300, '7') + R"("}]})")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto parsed = ParseProfile(c.json, "perfil.json");
    ASSERT_FALSE(parsed);
    const std::string& error = parsed.Error();
    EXPECT_EQ(error.rfind("perfil.json: ", 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_EQ(error.find(kPassword), std::string::npos) << error;
  }
}

// A profile is read up to 4 MiB from whatever it is, a device that never ends included;
// more is refused in one line, and nesting is refused beyond 64 levels.
TEST(ProfileFaults, ReadingIsBoundedWhateverTheFileIs) {
  const auto endless = LoadProfile("/dev/zero");
  ASSERT_FALSE(endless);
  EXPECT_EQ(endless.Error(), "/dev/zero: is larger than 4 MiB");

  std::string pattern = (fs::temp_directory_path() / "kwomd-profile-large-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  const auto file = dir / "perfil.json";
  const std::string fits = WithPassword("}}") + std::string((4u << 20) - WithPassword("}}").size(), ' ');
  std::ofstream(file, std::ios::binary) << fits;
  const auto fitting = LoadProfile(file);
  EXPECT_TRUE(fitting) << fitting.Error();  // exactly 4 MiB is read
  std::ofstream(file, std::ios::binary | std::ios::app) << ' ';
  const auto larger = LoadProfile(file);
  ASSERT_FALSE(larger);
  EXPECT_EQ(larger.Error(), file.string() + ": is larger than 4 MiB");
  fs::remove_all(dir);

  const auto deep = ParseProfile(std::string(65, '[') + std::string(65, ']'), "perfil.json");
  ASSERT_FALSE(deep);
  EXPECT_EQ(deep.Error(), "perfil.json: nested deeper than 64 levels");
  // 64 levels are read, then judged
  const auto judged =
      ParseProfile("{\"warehouses\": " + std::string(63, '[') + std::string(63, ']') + "}", "perfil.json");
  ASSERT_FALSE(judged);
  EXPECT_EQ(judged.Error().find("nested deeper"), std::string::npos) << judged.Error();
}

class ProfileSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kwomd-profile-faults-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = dir_ / "perfil.json";
    auto p = ParseProfile(WithPassword("}}"), file_.string());
    ASSERT_TRUE(p) << p.Error();
    old_ = ProfileToJson(*p);
    std::ofstream(file_, std::ios::binary) << old_;
    profile_ = *p;
    profile_.answers.vsv = "1";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // What lies beside the profile, but for the save's lock file.
  std::vector<std::string> Beside() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      const auto name = entry.path().filename().string();
      if (name != "perfil.json.lock") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string Contents() const {
    std::stringstream text;
    text << std::ifstream(file_, std::ios::binary).rdbuf();
    return text.str();
  }

  fs::path dir_;
  fs::path file_;
  std::string old_;
  Profile profile_;
};

// The disk fills half-way through the write (a child process whose files may not grow
// past 1 KiB): the save reports it, the old profile is untouched and nothing is left beside
// it; the next save, with room, replaces the profile whole.
TEST_F(ProfileSaveTest, DiskFullDuringTheWriteLeavesTheOldProfileWhole) {
  profile_.answers.vsv = std::string(200, '1');
  profile_.warehouses.assign(40, Warehouse{"01", std::string(60, 'B')});
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit small{1024, 1024};
    if (::setrlimit(RLIMIT_FSIZE, &small) != 0) ::_exit(10);
    const auto saved = SaveProfile(file_, profile_);
    if (saved) ::_exit(11);
    const std::string& error = saved.Error();
    if (error.rfind(file_.string() + ": cannot be saved: the disk refused the write", 0) != 0) ::_exit(12);
    if (error.find(kPassword) != std::string::npos) ::_exit(13);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Contents(), old_);
  EXPECT_EQ(Beside(), std::vector<std::string>{"perfil.json"});

  const auto again = SaveProfile(file_, profile_);
  ASSERT_TRUE(again) << again.Error();
  const auto saved = LoadProfile(file_);
  ASSERT_TRUE(saved) << saved.Error();
  EXPECT_EQ(saved->answers.vsv, profile_.answers.vsv);
}

// The profile's place is taken by a directory: the save reports it and leaves nothing
// beside it.
TEST_F(ProfileSaveTest, APlaceTakenByAFolderLeavesNothingBeside) {
  fs::remove(file_);
  fs::create_directories(file_ / "taken");
  const auto saved = SaveProfile(file_, profile_);
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.Error().rfind(file_.string() + ": cannot be saved", 0), 0u) << saved.Error();
  EXPECT_TRUE(fs::is_directory(file_ / "taken"));
  EXPECT_EQ(Beside(), std::vector<std::string>{"perfil.json"});
}

// A new profile holds the password: only its owner may read it, whatever the umask.
TEST_F(ProfileSaveTest, ANewProfileIsTheOwnersOnly) {
  fs::remove(file_);
  const mode_t old = ::umask(0);
  const auto saved = SaveProfile(file_, profile_);
  ::umask(old);
  ASSERT_TRUE(saved) << saved.Error();
  EXPECT_EQ(fs::status(file_).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace
}  // namespace kw::demo
