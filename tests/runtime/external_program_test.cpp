/*
 * Checks how a command line is cut into a program name and one argument, and how that program is
 * then started. The table test calls CommandArguments alone, while the fixture tests start a small
 * shell script through SpawnProgram and read back what it wrote down, so they see what really
 * reached the program. The fixture tests share one temporary directory and the process's PATH,
 * both set up once before them and put back after them. The last test puts its own runner behind
 * RunProgram and takes it away again.
 */
#include "runtime/external_program.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "runtime/latin1.hpp"

namespace kw {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using Args = std::vector<std::string>;

struct SplitCase {
  std::string line;
  Args args;
};

TEST(CommandArguments, SplitsAtTheFirstBlankAndKeepsTheRestUnchanged) {
  // A trailing blank matters: "Tavirox" gives no argument, "Tavirox " gives an empty one. Only the
  // first blank cuts, so with two blanks the second one starts the argument, and a line that
  // begins with a blank has an empty program name.
  const SplitCase cases[] = {
      {"Tavirox", {"Tavirox"}},
      {"Tavirox ", {"Tavirox", ""}},
      {"Tavirox usuario 01 B01", {"Tavirox", "usuario 01 B01"}},
      {"Tavirox  two  blanks ", {"Tavirox", " two  blanks "}},
      {"Tavirox -rf --help", {"Tavirox", "-rf --help"}},
      {"Tavirox a; rm x | cat $(id) `id` && b", {"Tavirox", "a; rm x | cat $(id) `id` && b"}},
      {"Tavirox 'single' \"double\" \\", {"Tavirox", "'single' \"double\" \\"}},
      {"Tavirox line1\nline2\ttab", {"Tavirox", "line1\nline2\ttab"}},
      {"Tavirox \xD1o\xF1o", {"Tavirox", "\xD1o\xF1o"}},
      {"", {""}},
      {" Tavirox x", {"", "Tavirox x"}},
  };
  for (const auto& c : cases) EXPECT_EQ(CommandArguments(c.line), c.args) << c.line;
}

// A directory that is the whole of PATH, holding a program that writes down how many
// arguments it got and its first argument, byte for byte, into the file named by
// $KWOMD_TEST_RECORD. Nothing installed on the machine can answer in its place.
class SpawnProgramTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The process id in the name keeps test runs that overlap on one machine out of each other's
    // directory.
    dir_ = new fs::path(fs::temp_directory_path() / ("kwomd-spawn-" + std::to_string(::getpid())));
    fs::create_directories(*dir_);
    const auto script = *dir_ / "kwomd-record-args";
    {
      // The inner block closes the stream, so the script is fully written and no longer open for
      // writing when a test runs it.
      std::ofstream out(script);
      // The record is written under another name and then renamed, because RunAndRecord reads the
      // file as soon as it exists and must not see half of it. mv needs its full path, since PATH
      // holds nothing but this directory.
      out << "#!/bin/sh\n"
             "{ printf '%s\\n' \"$#\"; printf '%s' \"$1\"; } > \"$KWOMD_TEST_RECORD.part\"\n"
             "/bin/mv \"$KWOMD_TEST_RECORD.part\" \"$KWOMD_TEST_RECORD\"\n";
    }
    fs::permissions(script, fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    // A copy, because the setenv that follows may invalidate what getenv returned. Null means PATH
    // was not set, and then the teardown unsets it instead of leaving it empty.
    oldPath_ = path ? new std::string(path) : nullptr;
    ::setenv("PATH", dir_->c_str(), 1);
  }
  static void TearDownTestSuite() {
    if (oldPath_ != nullptr) {
      ::setenv("PATH", oldPath_->c_str(), 1);
    } else {
      ::unsetenv("PATH");
    }
    delete oldPath_;
    oldPath_ = nullptr;
    ::unsetenv("KWOMD_TEST_RECORD");
    // With an error code remove_all reports a failure there instead of throwing, so a file that
    // cannot be removed does not fail the suite.
    std::error_code ignored;
    fs::remove_all(*dir_, ignored);
    delete dir_;
    dir_ = nullptr;
  }

  // Runs the line and returns what the program recorded (empty when it never wrote).
  static std::string RunAndRecord(const std::string& line, const std::string& name) {
    // Each call needs a name of its own: a record left by an earlier call would end the wait at
    // once and be read in place of the new one.
    const auto record = *dir_ / name;
    ::setenv("KWOMD_TEST_RECORD", record.c_str(), 1);
    EXPECT_TRUE(SpawnProgram(line)) << line;
    // Nobody waits for the program, so watch for its record to appear.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists(record) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // If the time ran out there is no file to open, and the result is empty. That cannot pass for
    // a real record, which starts with the argument count and a newline.
    std::ifstream in(record, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  static fs::path* dir_;
  static std::string* oldPath_;
};

fs::path* SpawnProgramTest::dir_ = nullptr;
std::string* SpawnProgramTest::oldPath_ = nullptr;

TEST_F(SpawnProgramTest, TheRestOfTheLineArrivesAsOneArgumentByteForByte) {
  const std::string rests[] = {
      "usuario 01 B01",
      "-n --version",
      "'q' \"dq\" \\ * ? ~ # ! %s %n",
      "first line\nsecond line\n",
      // clang-format off
      "Bodega \xD1" "and\xFA",  // Latin-1 reaches the program as UTF-8
      // clang-format on
      "",
  };
  int n = 0;
  for (const auto& rest : rests) {
    const auto got = RunAndRecord("kwomd-record-args " + rest, "args" + std::to_string(++n));
    // For "usuario 01 B01" the record is "1", a newline and the same text. Only the Latin-1 line
    // changes on the way: its byte D1 arrives as C3 91.
    EXPECT_EQ(got, "1\n" + Utf8FromLatin1(rest)) << rest;
  }
  // Without the blank after the name there is no argument at all, unlike the empty rest above,
  // which counts as one.
  EXPECT_EQ(RunAndRecord("kwomd-record-args", "noargs"), "0\n");
}

TEST_F(SpawnProgramTest, NoShellInterpretsTheLine) {
  const auto marker = *dir_ / "pwned";
  const std::string m = marker.string();
  // Each shell construct would create a file with its own number, so a failure below tells which
  // one was interpreted.
  const std::string rest =
      "x; touch " + m + "1 | touch " + m + "2 && touch " + m + "3 $(touch " + m + "4) `touch " + m + "5` > " + m + "6";
  EXPECT_EQ(RunAndRecord("kwomd-record-args " + rest, "shell"), "1\n" + rest);
  for (int i = 1; i <= 6; ++i) EXPECT_FALSE(fs::exists(m + std::to_string(i))) << i;
}

TEST_F(SpawnProgramTest, AProgramThatCannotBeFoundIsNotStarted) {
  EXPECT_FALSE(SpawnProgram("kwomd-no-such-program-anywhere arg"));
  EXPECT_FALSE(SpawnProgram(""));
  EXPECT_FALSE(SpawnProgram(" kwomd-record-args x"));  // the program's name is empty
  // A name given as a full path must fail as well when no such file exists.
  EXPECT_FALSE(SpawnProgram((*dir_ / "missing").string()));
}

TEST(ProgramRunner, ReplacesHowLinesAreRunUntilItIsTakenAway) {
  std::vector<std::string> lines;
  SetProgramRunner([&](std::string_view line) {
    // The line is kept as a string of its own, because a view need not outlive the call.
    lines.emplace_back(line);
    // The answer depends on the length to show that RunProgram hands back what the runner says:
    // "Tavirox ab" has 10 characters and gives true, the next line has 23 and gives false.
    return line.size() % 2 == 0;
  });
  EXPECT_TRUE(RunProgram("Tavirox ab"));
  EXPECT_FALSE(RunProgram("kwomd-no-such-program x"));
  EXPECT_EQ(lines, (Args{"Tavirox ab", "kwomd-no-such-program x"}));

  // The runner holds a reference to lines, so it has to go before this test returns.
  SetProgramRunner(nullptr);
  EXPECT_FALSE(RunProgram("kwomd-no-such-program-anywhere"));  // the real runner again
  EXPECT_EQ(lines.size(), 2u);
}

}  // namespace
}  // namespace kw
