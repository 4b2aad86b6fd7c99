// The demo's profile under bad input the parser's own table leaves out, and a save that
// fails in the middle of writing: the error is one line naming the file, never quoting
// the profile, and the old profile stays whole.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "profile.hpp"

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
      {"not UTF-8 in a text", WithPassword(R"(, "QOR:USUARIO": "Jos)" "\xE9" R"("}})")},
      {"not UTF-8 in a key", WithPassword(R"(, "QOR:US)" "\xFF" R"(": "x"}})")},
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
    std::string error;
    EXPECT_FALSE(ParseProfile(c.json, "perfil.json", error));
    EXPECT_EQ(error.rfind("perfil.json: ", 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_EQ(error.find(kPassword), std::string::npos) << error;
  }
}

class ProfileSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kwomd-profile-faults-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = dir_ / "perfil.json";
    std::string error;
    auto p = ParseProfile(WithPassword("}}"), file_.string(), error);
    ASSERT_TRUE(p) << error;
    old_ = ProfileToJson(*p);
    std::ofstream(file_, std::ios::binary) << old_;
    profile_ = *p;
    profile_.vsv = "1";
  }
  void TearDown() override { fs::remove_all(dir_); }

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

// The file beside the profile fills the disk half-way through: the save reports it, the
// old profile is untouched and nothing is left beside it.
TEST_F(ProfileSaveTest, DiskFullDuringTheWriteLeavesTheOldProfileWhole) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  fs::create_symlink("/dev/full", dir_ / "perfil.json.new");
  std::string error;
  EXPECT_FALSE(SaveProfile(file_, profile_, error));
  EXPECT_EQ(error.rfind(file_.string() + ": cannot be saved", 0), 0u) << error;
  EXPECT_EQ(error.find(kPassword), std::string::npos) << error;
  EXPECT_EQ(Contents(), old_);
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir_ / "perfil.json.new")));

  // The next save, with room on the disk, replaces the profile whole.
  ASSERT_TRUE(SaveProfile(file_, profile_, error)) << error;
  const auto saved = LoadProfile(file_, error);
  ASSERT_TRUE(saved) << error;
  EXPECT_EQ(saved->vsv, "1");
}

// The rename cannot happen (the profile's place is taken by a directory): the save
// reports it and leaves nothing beside it.
TEST_F(ProfileSaveTest, FailedRenameLeavesNothingBeside) {
  fs::remove(file_);
  fs::create_directories(file_ / "taken");
  std::string error;
  EXPECT_FALSE(SaveProfile(file_, profile_, error));
  EXPECT_EQ(error.rfind(file_.string() + ": cannot be saved", 0), 0u) << error;
  EXPECT_TRUE(fs::is_directory(file_ / "taken"));
  EXPECT_FALSE(fs::exists(dir_ / "perfil.json.new"));
}

}  // namespace
}  // namespace kw::demo
