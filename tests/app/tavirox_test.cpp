// The Tavirox stand-in run for real on the command line the module builds, handed over as
// the program runner hands it (Latin-1 made UTF-8, the part after the program's name as
// one argument): every field stays in its place for any Latin-1 text, the password shows
// as asterisks, an argument that looks like an option is only the user's context, and
// with no display it says so in one line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "launch/command_line.hpp"
#include "runtime/external_program.hpp"
#include "runtime/latin1.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string report;  // UTF-8
  std::string errors;
};

class TaviroxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("kwomd-tavirox-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_ / "run");
    fs::permissions(folder_ / "run", fs::perms::owner_all, fs::perm_options::replace);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  // Runs Tavirox on `line` (Latin-1, as the module builds it) with only `env` set.
  Outcome RunLine(const std::string& line, std::vector<std::string> env) {
    auto args = kw::CommandArguments(kw::Utf8FromLatin1(line));
    EXPECT_EQ(args.front(), "Tavirox");
    args.front() = TAVIROX_PATH;
    const fs::path report = folder_ / "report.txt";
    const fs::path errors = folder_ / "stderr.txt";
    env.push_back("TAVIROX_REPORT=" + report.string());
    env.push_back("XDG_RUNTIME_DIR=" + (folder_ / "run").string());
    env.push_back("HOME=" + folder_.string());
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    Outcome run;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(spawned, 0);
    if (spawned != 0) return run;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.report = Slurp(report);
    run.errors = Slurp(errors);
    return run;
  }

  static std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path folder_;
};

std::string Line(std::string_view usuario, std::string_view compania, std::string_view bodega) {
  kw::launch::UserContext c;
  c.usuario = usuario;
  c.password =
      "s\xE9"
      "creto";  // Latin-1 "sécreto"
  c.paso = "1";
  c.grupo = "ADMI";
  c.compania = compania;
  c.aplicacion = "INVENTARIOS ";
  c.bodega = bodega;
  return kw::launch::BuildCommandLine(c);
}

TEST_F(TaviroxTest, EveryFieldKeepsItsPlaceForLatin1Text) {
  // Latin-1 inside: "MUÑOZ", "Ñ1", "Almacén".
  // clang-format off
  const Outcome run = RunLine(Line("MU\xD1OZ", "\xD1" "1", "Almac\xE9n"), {"QT_QPA_PLATFORM=offscreen"});
  // clang-format on
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.report,
            "Usuario: MUÑOZ\n"
            "Contraseña: ********\n"
            "Paso: 1\n"
            "Grupo: ADMI\n"
            "Compañía: Ñ1\n"
            "Aplicación: INVENTARIOS\n"
            "Bodega: Almacén\n");
  EXPECT_EQ(run.errors, "");
}

TEST_F(TaviroxTest, AnArgumentLikeAnOptionIsTheUsersName) {
  const Outcome run = RunLine(Line("-style=A", "01", "-platform xcb"), {"QT_QPA_PLATFORM=offscreen"});
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(run.report.find("Usuario: -style=A\n"), std::string::npos) << run.report;
  EXPECT_NE(run.report.find("Bodega: -platform xcb\n"), std::string::npos) << run.report;
  EXPECT_EQ(run.errors, "");
}

TEST_F(TaviroxTest, NoDisplayIsOneLineAndExitOne) {
  const Outcome run = RunLine(Line("MU\xD1OZ", "01", "B01"), {});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors, "Tavirox: no display (DISPLAY is not set or not reachable)\n");
  EXPECT_EQ(run.report, "");
}

}  // namespace
