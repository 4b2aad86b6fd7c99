// The quick search's recent list on disk: kept whole and private, read back as written
// (Latin-1 texts through UTF-8), and a missing or corrupt file is a fresh start with one
// line, never a failure.
#include "demo/recent_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Gives each test a folder of its own; the process number and the test's name in it keep tests
// that run at once apart.
class RecentFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("kwomd-recent-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
  }
  void TearDown() override {
    // With an error code, remove_all reports a failure there instead of throwing out of the
    // teardown.
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  // The temporary stream closes at the end of the statement, so the bytes are in the file before a
  // test loads it.
  void Write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
  fs::path folder_;
};

TEST_F(RecentFileTest, SavedWholeAndPrivateAndReadBackAsWritten) {
  // The padding blanks are dropped and the Latin-1 byte D1 is written as %D1, which keeps the file
  // name ASCII.
  const fs::path file = kw::demo::RecentFileFor(folder_, "MU\xD1OZ   ");
  EXPECT_EQ(file.filename(), "recent-MU%D1OZ.json");
  // The literal is split after \x1F because C and a are hex digits and would be read as part of
  // the escape.
  std::vector<std::string> recent;
  // clang-format off
  for (int i = 0; i < 25; ++i) recent.push_back("Sistema de Inventarios\x1F" "Cat\xE1logo " + std::to_string(i));
  // clang-format on
  const auto saved = kw::demo::SaveRecent(file, recent);
  ASSERT_TRUE(saved) << saved.Error();
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const auto back = kw::demo::LoadRecent(file);
  ASSERT_TRUE(back) << back.Error();
  // Of the 25 entries only the first kRecentMax come back, in order: the front stays the front,
  // and the last one kept is at index kRecentMax - 1.
  ASSERT_EQ(back->size(), kw::demo::kRecentMax);
  EXPECT_EQ(back->front(), recent.front());
  EXPECT_EQ(back->back(), recent[kw::demo::kRecentMax - 1]);
  // Nothing but the file and the save's lock is left beside it.
  for (const auto& entry : fs::directory_iterator(folder_)) {
    const auto name = entry.path().filename().string();
    EXPECT_TRUE(name == file.filename() || name == file.filename().string() + ".lock") << name;
  }
}

TEST_F(RecentFileTest, MissingOrCorruptIsAFreshStartWithOneLine) {
  // A missing file counts as success with an empty list, unlike the corrupt ones below, which give
  // an error.
  const auto none = kw::demo::LoadRecent(folder_ / "none.json");
  ASSERT_TRUE(none) << none.Error();
  EXPECT_TRUE(none->empty());
  // Each entry is bad in its own way. The bytes E2 82 AC are valid UTF-8 for the euro sign, which
  // Latin-1 lacks, and the last file is 10 bytes over the limit.
  const struct {
    const char* name;
    std::string bytes;
  } corrupt[] = {
      {"truncated", "{\"recent\": [[\"Sistema"},
      {"not_an_object", "[1, 2]"},
      {"not_texts", "{\"recent\": [[1]]}"},
      {"empty_node", "{\"recent\": [[]]}"},
      {"not_latin1", "{\"recent\": [[\"\xE2\x82\xAC\"]]}"},
      {"too_large", std::string(kw::demo::kRecentFileMax + 10, ' ')},
  };
  for (const auto& c : corrupt) {
    const fs::path file = folder_ / (std::string(c.name) + ".json");
    Write(file, c.bytes);
    const auto read = kw::demo::LoadRecent(file);
    EXPECT_FALSE(read) << c.name;
    // A load that wrongly succeeded has no error to examine, so the loop goes on to the next file.
    if (read) continue;
    EXPECT_NE(read.Error().find(file.string() + ": "), std::string::npos) << c.name << ": " << read.Error();
    EXPECT_EQ(read.Error().find('\n'), std::string::npos) << c.name;
  }
}

}  // namespace
