// The external program, run for real: a stand-in Tavirox in a temporary folder that is
// the whole of PATH (so an installed Tavirox cannot answer in its place) records the
// arguments it receives. Whatever shell characters the user's context holds, the program
// gets the line's text after its name as one argument, unchanged, and nothing else
// runs; a missing or unusable program leaves the menu working, silently.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "launch/command_line.hpp"
#include "menu/menu_window.hpp"
#include "menu_driver.hpp"
#include "runtime/external_program.hpp"
#include "runtime/latin1.hpp"
#include "usercontext/globals.hpp"

namespace kw::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using menu::MenuField;

// Writes its arguments one per file, then their count, last, so that a reader that sees
// the count sees every argument whole. PATH holds only its own folder: the shell's own
// words and absolute names only.
constexpr std::string_view kRecorder = R"(#!/bin/sh
dir=${0%/*}
n=0
for a in "$@"; do
  n=$((n + 1))
  printf '%s' "$a" > "$dir/arg.$n"
done
echo "$n" > "$dir/count.tmp" && /bin/mv "$dir/count.tmp" "$dir/count"
)";

// The program that a shell would run if it read the line: it leaves a mark.
constexpr std::string_view kCanary = R"(#!/bin/sh
: > "${0%/*}/canary-ran"
)";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteProgram(const fs::path& path, std::string_view text, fs::perms perms) {
  std::ofstream(path, std::ios::binary) << text;
  fs::permissions(path, perms);
}

class ExternalProgramTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    SetProgramRunner(nullptr);  // spawn for real; the driver puts its own back at its end
    dir_ = fs::temp_directory_path() / ("kwomd-tavirox-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    WriteProgram(dir_ / "p", kCanary, fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    oldPath_ = path ? std::optional<std::string>(path) : std::nullopt;
    setenv("PATH", dir_.c_str(), 1);
  }
  void TearDown() override {
    if (oldPath_) {
      setenv("PATH", oldPath_->c_str(), 1);
    } else {
      unsetenv("PATH");
    }
    fs::remove_all(dir_);
    MenuTest::TearDown();
  }

  void SetContext(std::string_view usuario, std::string_view password, std::string_view paso, std::string_view grupo,
                  std::string_view compania, std::string_view aplicacion, std::string_view bodega) {
    QOR::USUARIO.Set(usuario);
    QOR::PASSWORD.Set(password);
    QOR::PASO.Set(paso);
    QOR::GRUPO.Set(grupo);
    QOR::COMPANIA.Set(compania);
    QOR::APLICACION.Set(aplicacion);
    GLO::BODEGA.Set(bodega);
  }

  // The line the module builds from the globals as they are now.
  static std::string CurrentLine() {
    const auto u = QOR::USUARIO.Get(), p = QOR::PASSWORD.Get(), b = GLO::BODEGA.Get();
    const auto c = QOR::COMPANIA.Get();
    const auto s = QOR::PASO.Get();
    const auto g = QOR::GRUPO.Get();
    const auto a = QOR::APLICACION.Get();
    return launch::BuildCommandLine({u.View(), p.View(), s.View(), g.View(), c.View(), a.View(), b.View()});
  }

  // Accepts the node that runs the external program.
  void AcceptSolicitudes() {
    const auto row = menu.RowOf("Solicitudes de Salidas");
    ASSERT_NE(row, 0);
    menu.AcceptNode(row);
  }

  // Waits for the recorder to finish; its arguments, or nothing when it never ran.
  std::optional<std::vector<std::string>> Recorded(std::chrono::milliseconds wait = 10s) {
    const auto until = std::chrono::steady_clock::now() + wait;
    while (!fs::exists(dir_ / "count")) {
      if (std::chrono::steady_clock::now() > until) return std::nullopt;
      std::this_thread::sleep_for(5ms);
    }
    const int n = std::atoi(ReadFile(dir_ / "count").c_str());
    std::vector<std::string> args;
    for (int i = 1; i <= n; ++i) args.push_back(ReadFile(dir_ / ("arg." + std::to_string(i))));
    return args;
  }

  fs::path dir_;
  std::optional<std::string> oldPath_;
};

struct ShellCase {
  const char* name;
  const char* usuario;
  const char* password;
  const char* paso;
  const char* grupo;
  const char* compania;
  const char* aplicacion;
  const char* bodega;
};

TEST_F(ExternalProgramTest, ShellCharactersReachTheProgramAsOneArgumentAndRunNothing) {
  WriteProgram(dir_ / "Tavirox", kRecorder, fs::perms::owner_all);
  const ShellCase cases[] = {
      {"separators", ";p;p", "$(p)", "|", "`p`", "&p", "'\"\np\n", "; p|p`p`$(p)\np"},
      {"leading dashes", "-rf", "--help", "-", "-x", "--", "--version", "-01"},
      {"quotes and blanks", "a b", "\"'\\ x", " ", "\" '", "''", "$HOME ${x}", "01 \"\" ''  "},
      {"globbing and redirection", "*", "?[a]", ">", "<p", ">>", "2>&1 /dev/", "~ * $IFS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir_ / "count");
    SetContext(c.usuario, c.password, c.paso, c.grupo, c.compania, c.aplicacion, c.bodega);
    const auto line = CurrentLine();
    ASSERT_TRUE(line.starts_with("Tavirox "));
    menu.Open();
    AcceptSolicitudes();
    const auto args = Recorded();
    ASSERT_TRUE(args.has_value()) << "Tavirox did not run";
    ASSERT_EQ(args->size(), 1u);
    EXPECT_EQ(args->front(), Utf8FromLatin1(line.substr(8)));
    EXPECT_TRUE(menu.Messages().empty());
    EXPECT_FALSE(menu.Hidden());
    menu.Close();
    ASSERT_TRUE(menu.WaitEnded());
  }
  std::this_thread::sleep_for(100ms);  // a shell that ran the canary would have left its mark by now
  EXPECT_FALSE(fs::exists(dir_ / "canary-ran")) << "a character of the line made something else run";
}

TEST_F(ExternalProgramTest, TheArgumentKeepsEveryPartInItsPlace) {
  WriteProgram(dir_ / "Tavirox", kRecorder, fs::perms::owner_all);
  SetContext("JPEREZ", "k;$(p)", "1", "AD", "0", "INVENTARIOS", "B1  ");
  menu.Open();
  AcceptSolicitudes();
  const auto args = Recorded();
  ASSERT_TRUE(args.has_value());
  ASSERT_EQ(args->size(), 1u);
  // user 8, password 8, step 1, group 4, company 2, application 12, then the warehouse.
  EXPECT_EQ(args->front(), "JPEREZ  k;$(p)  1AD  0 INVENTARIOS B1");
}

// The user's name, the password and the company are null-ended texts: each ends at its
// first NUL, whatever follows it, and its part is padded to its width, so a company
// "\0X" reaches the program as two blanks and every later part keeps its place.
TEST_F(ExternalProgramTest, NullEndedPartsEndAtTheirFirstNul) {
  using namespace std::string_literals;
  WriteProgram(dir_ / "Tavirox", kRecorder, fs::perms::owner_all);
  struct NulCase {
    const char* name;
    std::string usuario, password, compania;
    const char* argument;
  } cases[] = {
      {"company NUL then X", "JPEREZ", "clave", "\0X"s, "JPEREZ  clave   1AD    INVENTARIOS B1"},
      {"company 0 NUL X", "JPEREZ", "clave", "0\0X"s, "JPEREZ  clave   1AD  0 INVENTARIOS B1"},
      {"user and password", "JP\0EREZ"s, "\0clave"s, "01", "JP              1AD  01INVENTARIOS B1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir_ / "count");
    SetContext(c.usuario, c.password, "1", "AD", c.compania, "INVENTARIOS", "B1");
    menu.Open();
    AcceptSolicitudes();
    const auto args = Recorded();
    ASSERT_TRUE(args.has_value()) << "Tavirox did not run";
    ASSERT_EQ(args->size(), 1u);
    EXPECT_EQ(args->front(), c.argument);
    menu.Close();
    ASSERT_TRUE(menu.WaitEnded());
  }
}

// A program that is not on PATH, or that cannot be run, changes nothing for the user.
TEST_F(ExternalProgramTest, MissingOrUnusableProgramLeavesTheMenuWorking) {
  SetContext("U", "secreto", "1", "G", "01", "APP", "01");
  struct Setup {
    const char* name;
    std::function<void(const fs::path&)> make;
  } setups[] = {
      {"missing", [](const fs::path&) {}},
      {"not executable", [](const fs::path& d) { WriteProgram(d / "Tavirox", kRecorder, fs::perms::owner_read); }},
      {"a directory", [](const fs::path& d) { fs::create_directory(d / "Tavirox"); }},
  };
  for (const auto& s : setups) {
    SCOPED_TRACE(s.name);
    fs::remove_all(dir_ / "Tavirox");
    s.make(dir_);
    EXPECT_FALSE(RunProgram("Tavirox " + std::string("x")));
    menu.Open();
    AcceptSolicitudes();
    EXPECT_FALSE(Recorded(200ms).has_value());
    EXPECT_TRUE(menu.Messages().empty());
    EXPECT_FALSE(menu.Hidden());
    // The menu goes on: another node starts its procedure, and the window closes.
    menu.AcceptNode(menu.RowOf("Movimiento de Inventarios"));
    EXPECT_FALSE(menu.Starts().empty());
    menu.Close();
    ASSERT_TRUE(menu.WaitEnded());
    menu.ClearRecords();
    menu.Siblings().ClearCalls();
  }
}

}  // namespace
}  // namespace kw::testing
