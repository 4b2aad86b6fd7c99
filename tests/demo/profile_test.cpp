// The demo's profile: a good one is read whole, every kind of bad one is refused with one
// line naming the file and the key (and never a value), and a save that fails leaves
// the old file as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <vector>

#include "demo/demo_siblings.hpp"
#include "demo/profile.hpp"
#include "usercontext/global_names.hpp"
#include "usercontext/globals.hpp"

using namespace kw::demo;

namespace {

constexpr const char* kGood = R"({
  "globals": {"QOR:USUARIO": "DEMO", "QOR:PASSWORD": "secreto", "QOR:GRUPO": "ADMI",
              "GLO:BODEGA": "", "QOR:A_ADI": 255, "GLO:QVARIA@317": -7, "QOR:APLICACION": "INVENTARIOS"},
  "answers": {"O_VERIFI": {"default": 0, "by_procedure": {"Kwomd:TreeApp": 1}},
              "LEERSPR": "1", "LEERSCC": {"?Button1": "1D"}, "LEERVSV": "1",
              "start_fails": ["Kwoc1:BrwMVI"]},
  "warehouses": [{"code": "01", "name": "Bodega Central"}, {"code": "02", "name": "Almacén"}],
  "external_program": "bin/Tavirox",
  "show_withheld_names": true
})";

// A folder of the test's own, removed with all it holds when the test ends.
class TempDir {
 public:
  TempDir()
      : path_(std::filesystem::temp_directory_path() /
              ("kwomd-profile-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  operator const std::filesystem::path&() const { return path_; }
  std::filesystem::path operator/(const char* name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace

TEST(Profile, ReadsAGoodProfileWhole) {
  const auto p = ParseProfile(kGood, "p.json");
  ASSERT_TRUE(p) << p.Error();
  using kw::usercontext::GlobalValue;
  EXPECT_EQ(p->globals.at("QOR:USUARIO"), GlobalValue{std::string("DEMO")});
  EXPECT_EQ(p->globals.at("GLO:BODEGA"), GlobalValue{std::string()});
  EXPECT_EQ(p->globals.at("QOR:A_ADI"), GlobalValue{std::int64_t{255}});
  EXPECT_EQ(p->globals.at("GLO:QVARIA@317"), GlobalValue{std::int64_t{-7}});
  EXPECT_EQ(p->answers.verifyDefault, 0);
  EXPECT_EQ(p->answers.verifyByProcedure.at("KWOMD:TREEAPP"), 1);
  EXPECT_EQ(p->answers.scc.at("?Button1"), "1D");
  EXPECT_EQ(p->answers.startFails.count("KWOC1:BRWMVI"), 1u);
  ASSERT_EQ(p->warehouses.size(), 2u);
  EXPECT_EQ(p->warehouses[1].name, "Almac\xE9n");  // Latin-1 inside
  EXPECT_EQ(p->externalProgram, "bin/Tavirox");
  EXPECT_TRUE(p->showWithheldNames);

  // What is written back reads the same.
  const auto again = ParseProfile(ProfileToJson(*p), "p.json");
  ASSERT_TRUE(again) << again.Error();
  EXPECT_TRUE(again->showWithheldNames);
  EXPECT_EQ(again->globals, p->globals);
  EXPECT_EQ(again->answers.scc, p->answers.scc);
  EXPECT_EQ(again->warehouses[1].name, p->warehouses[1].name);
}

// Whether withheld names may be shown is off unless the profile says so, also through a
// save; false and absent read alike.
TEST(Profile, WithheldNamesAreShownOnlyWhenTheProfileSaysSo) {
  for (const char* json : {"{}", R"({"show_withheld_names": false})"}) {
    const auto p = ParseProfile(json, "p.json");
    ASSERT_TRUE(p) << p.Error();
    EXPECT_FALSE(p->showWithheldNames) << json;
    const auto again = ParseProfile(ProfileToJson(*p), "p.json");
    ASSERT_TRUE(again) << again.Error();
    EXPECT_FALSE(again->showWithheldNames) << json;
  }
}

// A profile may give every global of the user context's table, each of its kind, and
// applying the profile writes each one.
TEST(Profile, GivesEveryGlobalOfTheTable) {
  namespace uc = kw::usercontext;
  std::string globals;
  for (const auto& g : uc::GlobalNames()) {
    globals += (globals.empty() ? "\"" : ", \"") + std::string(g.name) + "\": ";
    globals += g.kind == uc::GlobalKind::Text ? "\"Ñ\"" : "7";
  }
  const auto p = ParseProfile(R"({"globals": {)" + globals + "}}", "p.json");
  ASSERT_TRUE(p) << p.Error();
  uc::ClearGlobals();
  ApplyGlobals(*p);
  for (const auto& g : uc::GlobalNames()) {
    SCOPED_TRACE(std::string(g.name));
    if (g.kind == uc::GlobalKind::Text) {
      EXPECT_EQ(g.text(), "\xD1");  // Latin-1
    } else {
      EXPECT_EQ(g.number(), 7);
    }
  }
  uc::ClearGlobals();
}

TEST(Profile, RefusesBadProfilesNamingTheKey) {
  const std::string tooLongCode = R"({"answers": {"LEERSCC": {"?Button1": ")" + std::string(256, 'D') + "\"}}}";
  struct Case {
    const char* json;
    const char* key;
  };
  const Case cases[] = {
      {R"({"globals": {"QOR:USUARIO": "ABCDEFGHIJKLMNOPQRSTU"}})", "globals.QOR:USUARIO"},  // 21 > 20
      {R"({"globals": {"QOR:PASO": "12"}})", "globals.QOR:PASO"},
      {R"({"globals": {"QOR:PASSWORD": 7}})", "globals.QOR:PASSWORD"},
      {R"({"globals": {"QOR:A_MOD": 256}})", "globals.QOR:A_MOD"},
      {R"({"globals": {"QOR:A_BOR": -1}})", "globals.QOR:A_BOR"},
      {R"({"globals": {"QOR:A_VERONLY": 1.5}})", "globals.QOR:A_VERONLY"},
      {R"({"globals": {"GLO:QVARIA@317": 2147483648}})", "globals.GLO:QVARIA@317"},
      {R"({"globals": {"QOR:NADA": "x"}})", "globals.QOR:NADA"},
      {R"({"globals": {"GLO:BODEGA": "\u4e2d"}})", "globals.GLO:BODEGA"},  // outside Latin-1
      {R"({"globals": []})", "globals"},
      {R"({"answers": {"O_VERIFI": {"default": 2}}})", "answers.O_VERIFI.default"},
      {R"({"answers": {"O_VERIFI": {"by_procedure": {"X": "1"}}}})", "answers.O_VERIFI.by_procedure.X"},
      {R"({"answers": {"O_VERIFI": {"otro": 1}}})", "answers.O_VERIFI.otro"},
      {tooLongCode.c_str(), "answers.LEERSCC.?Button1"},  // 256 > 255, the service's width
      {R"({"answers": {"start_fails": "Kwoc1:BrwMVI"}})", "answers.start_fails"},
      {R"({"answers": {"start_fails": [1]}})", "answers.start_fails[0]"},
      {R"({"answers": {"LEERQQ": ""}})", "answers.LEERQQ"},
      {R"({"warehouses": [{"name": "Sin código"}]})", "warehouses[0].code"},
      {R"({"warehouses": [{"code": "  "}]})", "warehouses[0].code"},
      {R"({"warehouses": [{"code": "01", "extra": 1}]})", "warehouses[0].extra"},
      {R"({"external_program": 3})", "external_program"},
      {R"({"show_withheld_names": 1})", "show_withheld_names"},
      {R"({"show_withheld_names": "true"})", "show_withheld_names"},
      {R"({"otra_cosa": 1})", "otra_cosa"},
      {R"({"globals": {"QOR:PASO": "1", "QOR:PASO": "2"}})", "globals.QOR:PASO"},  // a key twice
      {R"({"answers": {"LEERSPR": "1"}, "answers": {}})", "answers"},
      {R"({"warehouses": [{"code": "01"}, {"code": "02", "code": "03"}]})", "warehouses[1].code"},
      {R"([1, 2])", ""},  // the file as a whole
      // A key of the file's own is shown on one line.
      {"{\"globals\": {\"QOR:\\nX\": 1}}", "globals.QOR:?X"},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseProfile(c.json, "perfil.json");
    ASSERT_FALSE(parsed) << c.json;
    const std::string& error = parsed.Error();
    const std::string where = *c.key ? std::string("perfil.json: \"") + c.key + "\": " : "perfil.json: a profile is";
    EXPECT_EQ(error.rfind(where, 0), 0u) << c.json << " -> " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

TEST(Profile, ErrorsNeverQuoteTheProfile) {
  // Broken JSON right after the password: the parser's own message would quote it.
  const auto broken = ParseProfile(R"({"globals": {"QOR:PASSWORD": "secreto" "x"}})", "p.json");
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.Error().find("secreto"), std::string::npos) << broken.Error();
  EXPECT_NE(broken.Error().find("p.json: not valid JSON"), std::string::npos) << broken.Error();
  const auto overlong = ParseProfile(R"({"globals": {"QOR:PASSWORD": "secretosecretosecreto1"}})", "p.json");
  ASSERT_FALSE(overlong);
  EXPECT_EQ(overlong.Error().find("secreto"), std::string::npos) << overlong.Error();
}

TEST(Profile, LoadReportsUnreadableFiles) {
  const auto missing = LoadProfile("/nonexistent/perfil.json");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.Error().rfind("/nonexistent/perfil.json: cannot be read", 0), 0u) << missing.Error();
  const TempDir dir;
  const auto folder = LoadProfile(dir);
  ASSERT_FALSE(folder);
  EXPECT_NE(folder.Error().find("cannot be read"), std::string::npos) << folder.Error();
}

TEST(Profile, FailedSaveLeavesTheOldFileWhole) {
  const TempDir dir;
  const auto file = dir / "perfil.json";
  { std::ofstream(file) << kGood; }
  auto p = ParseProfile(kGood, file.string());
  ASSERT_TRUE(p) << p.Error();
  p->answers.scc["?Button7"] = "1";
  // The save's lock file beside it cannot be made: a directory stands in its place.
  std::filesystem::create_directories(dir / "perfil.json.lock");
  const auto refused = SaveProfile(file, *p);
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.Error().find("cannot be saved"), std::string::npos) << refused.Error();
  std::stringstream old;
  old << std::ifstream(file).rdbuf();
  EXPECT_EQ(old.str(), kGood);

  std::filesystem::remove(dir / "perfil.json.lock");
  const auto written = SaveProfile(file, *p);
  ASSERT_TRUE(written) << written.Error();
  const auto saved = LoadProfile(file);
  ASSERT_TRUE(saved) << saved.Error();
  EXPECT_EQ(saved->answers.scc.at("?Button7"), "1");
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    EXPECT_FALSE(entry.path().filename().string().starts_with(".perfil.json.save-")) << entry.path();
  }
  std::filesystem::remove_all(dir);
}

TEST(HelpIndex, ListsTheNodesIndentedByDepth) {
  kw::usercontext::NodeQueue nodes;
  for (auto [text, level] : {std::pair{"Sistema de Inventarios", -1}, {"Cat\xE1logo <A&B>", 3}}) {
    nodes.Buffer().TEXTO = text;
    nodes.Buffer().LEVEL = level;
    nodes.Add();
  }
  // clang-format off
  const std::string html = HelpIndexHtml("M\xF3" "dulo", nodes);
  EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
  EXPECT_NE(html.find("M\xC3\xB3" "dulo"), std::string::npos);  // UTF-8
  // clang-format on
  EXPECT_NE(html.find("margin-left:0em\">Sistema de Inventarios"), std::string::npos);
  EXPECT_NE(html.find("margin-left:4em\">Cat\xC3\xA1logo &lt;A&amp;B&gt;"), std::string::npos);
}

namespace {

// A desk that answers as the test says and remembers what it was told.
class FakeDesk final : public Desk {
 public:
  std::optional<std::string> warehouse;
  std::optional<std::map<std::string, std::string>> rights;
  std::vector<std::string> told;
  std::vector<std::string> ran;
  std::mutex mutex;

  std::optional<std::string> ChooseWarehouse(const std::vector<Warehouse>&, const std::string&) override {
    return warehouse;
  }
  void RunProcedure(const std::string& name, kw::ThreadNumber, const std::optional<std::string>&) override {
    std::lock_guard lock(mutex);
    ran.push_back(name);
  }
  std::optional<std::map<std::string, std::string>> EditControlRights(
      const std::vector<std::string>&, const std::map<std::string, std::string>&) override {
    return rights;
  }
  void Tell(const std::string&, const std::string& text) override { told.push_back(text); }
};

}  // namespace

// The security definition saves the new codes into the profile and answers LEERSCC from
// them from then on; when the save fails, the old codes stay, on disk and in memory.
TEST(DemoSiblings, SecurityDefinitionIsSavedAndAnsweredFrom) {
  const TempDir dir;
  const auto file = dir / "perfil.json";
  { std::ofstream(file) << kGood; }
  auto profile = LoadProfile(file);
  ASSERT_TRUE(profile) << profile.Error();
  FakeDesk desk;
  DemoSiblings siblings(*profile, file, desk);
  kw::usercontext::ControlQueue controls;
  kw::usercontext::FieldQueue fields;
  for (const char* name : {"?Button1", "?Button7"}) {
    controls.Buffer().NOMBRECONTROL = name;
    controls.Add();
  }

  desk.rights = std::map<std::string, std::string>{{"?Button1", ""}, {"?Button7", "1D"}};
  siblings.QOR045(controls, fields);
  EXPECT_EQ(siblings.LEERSCC("INVENTARIOS", "Kwomd:TreeApp", "?Button7", "ADMI", std::nullopt), "1D");
  EXPECT_EQ(siblings.LEERSCC("INVENTARIOS", "Kwomd:TreeApp", "?Button1", "ADMI", std::nullopt), "");
  auto saved = LoadProfile(file);
  ASSERT_TRUE(saved) << saved.Error();
  EXPECT_EQ(saved->answers.scc, (std::map<std::string, std::string>{{"?Button7", "1D"}}));

  // The save's lock file cannot be opened: a directory stands in its place.
  std::filesystem::remove(dir / "perfil.json.lock");
  std::filesystem::create_directories(dir / "perfil.json.lock");
  desk.rights = std::map<std::string, std::string>{{"?Button1", "1"}, {"?Button7", ""}};
  siblings.QOR045(controls, fields);
  EXPECT_EQ(siblings.LEERSCC("INVENTARIOS", "Kwomd:TreeApp", "?Button7", "ADMI", std::nullopt), "1D");
  saved = LoadProfile(file);
  ASSERT_TRUE(saved) << saved.Error();
  EXPECT_EQ(saved->answers.scc, (std::map<std::string, std::string>{{"?Button7", "1D"}}));
  ASSERT_FALSE(desk.told.empty());
  EXPECT_NE(desk.told.back().find("No se pudo guardar"), std::string::npos);
  EXPECT_EQ(desk.told.back().find("secreto"), std::string::npos);
  std::filesystem::remove_all(dir);
}

// A started procedure runs on its own thread and, when it ends, asks the menu's thread
// to show the menu again; a name the profile makes fail starts nothing.
TEST(DemoSiblings, StartedProcedureBringsTheMenuBack) {
  auto profile = ParseProfile(kGood, "p.json");
  ASSERT_TRUE(profile) << profile.Error();
  FakeDesk desk;
  desk.warehouse = "02";
  DemoSiblings siblings(*profile, "p.json", desk);
  kw::threads::Current();
  while (auto e = kw::threads::Queue().TryTake()) kw::threads::Queue().Done();

  EXPECT_EQ(siblings.Start("Kwoc1:BrwMVI", 25000, std::nullopt), 0);
  const auto t = siblings.Start("KWOC2:SLCCAI", 25000, std::nullopt);
  ASSERT_NE(t, 0);
  ASSERT_TRUE(kw::threads::WaitEnded(t, std::chrono::seconds(5)));
  auto back = kw::threads::Queue().TryTake();
  ASSERT_TRUE(back);
  ASSERT_TRUE(std::holds_alternative<kw::PostedEvent>(*back));
  EXPECT_EQ(std::get<kw::PostedEvent>(*back).code, kw::EventCode::ShowAgain);
  kw::threads::Queue().Done();
  {
    std::lock_guard lock(desk.mutex);
    EXPECT_EQ(desk.ran, std::vector<std::string>{"KWOC2:SLCCAI"});
  }

  // The warehouse selector started from the tree leaves its choice in GLO:BODEGA.
  GLO::BODEGA.Set("");
  const auto w = siblings.Start("Qepc1:WinSlcBDG", 25000, std::nullopt);
  ASSERT_NE(w, 0);
  ASSERT_TRUE(kw::threads::WaitEnded(w, std::chrono::seconds(5)));
  EXPECT_EQ(GLO::BODEGA.Clipped(), "02");
  EXPECT_TRUE(siblings.RunningProcedures().empty());
}

// With no home and no XDG folder the help index goes to a folder of the process's own,
// never to a shared name under the temporary folder that another user could have made
// first (here a link to someone else's folder).
TEST(DemoSiblings, HelpIndexWithNoHomeGoesToAPrivateFolder) {
  const TempDir dir;
  const auto tmp = std::filesystem::path(dir) / "tmp";
  const auto theirs = std::filesystem::path(dir) / "theirs";
  std::filesystem::create_directories(tmp);
  std::filesystem::create_directories(theirs);
  std::filesystem::create_directory_symlink(theirs, tmp / "inventarios");
  struct Saved {
    const char* name;
    std::optional<std::string> value;
  };
  std::vector<Saved> saved;
  for (const char* name : {"HOME", "XDG_CACHE_HOME", "TMPDIR"}) {
    const char* v = std::getenv(name);
    saved.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
  }
  ::unsetenv("HOME");
  ::unsetenv("XDG_CACHE_HOME");
  ::setenv("TMPDIR", tmp.c_str(), 1);

  auto profile = ParseProfile(kGood, "p.json");
  ASSERT_TRUE(profile) << profile.Error();
  FakeDesk desk;
  DemoSiblings siblings(*profile, std::filesystem::path(dir) / "p.json", desk);
  kw::usercontext::NodeQueue nodes;
  siblings.GENAYUDA("Kwomd:TreeApp", "Ayuda", nodes);
  const auto written = siblings.LastHelpIndex();

  for (const auto& s : saved) {
    if (s.value)
      ::setenv(s.name, s.value->c_str(), 1);
    else
      ::unsetenv(s.name);
  }
  EXPECT_TRUE(std::filesystem::is_empty(theirs));
  ASSERT_FALSE(written.empty()) << (desk.told.empty() ? "" : desk.told.back());
  EXPECT_EQ(written.parent_path().parent_path(), tmp);
  EXPECT_TRUE(written.parent_path().filename().string().starts_with("inventarios-"));
  EXPECT_EQ(std::filesystem::status(written.parent_path()).permissions(), std::filesystem::perms::owner_all);
  EXPECT_TRUE(std::filesystem::is_regular_file(written));
}

// The help index goes to the cache folder named as the configuration folder, mode 0600
// like every file the demo writes (an index an older version left 0644 too), and a
// relative XDG_CACHE_HOME is ignored for HOME's ~/.cache.
TEST(DemoSiblings, HelpIndexIsTheUsersAloneInTheDemosCacheFolder) {
  const TempDir dir;
  const auto home = std::filesystem::path(dir) / "home";
  std::filesystem::create_directories(home);
  struct Saved {
    const char* name;
    std::optional<std::string> value;
  };
  std::vector<Saved> saved;
  for (const char* name : {"HOME", "XDG_CACHE_HOME"}) {
    const char* v = std::getenv(name);
    saved.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
  }
  auto profile = ParseProfile(kGood, "p.json");
  ASSERT_TRUE(profile) << profile.Error();
  FakeDesk desk;
  DemoSiblings siblings(*profile, std::filesystem::path(dir) / "p.json", desk);
  kw::usercontext::NodeQueue nodes;
  std::vector<std::filesystem::path> written;
  const auto older = std::filesystem::path(dir) / "cache" / "inventarios" / "indice-ayuda.html";
  std::filesystem::create_directories(older.parent_path());
  ::chmod(older.parent_path().c_str(), 0700);
  { std::ofstream(older) << "viejo"; }
  ::chmod(older.c_str(), 0644);
  for (const std::string& cache : {(std::filesystem::path(dir) / "cache").string(), std::string("relativo")}) {
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    siblings.GENAYUDA("Kwomd:TreeApp", "Ayuda", nodes);
    written.push_back(siblings.LastHelpIndex());
  }
  for (const auto& s : saved) {
    if (s.value) {
      ::setenv(s.name, s.value->c_str(), 1);
    } else {
      ::unsetenv(s.name);
    }
  }
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[0], older) << (desk.told.empty() ? "" : desk.told.back());
  EXPECT_EQ(written[1], home / ".cache" / "inventarios" / "indice-ayuda.html");
  for (const auto& file : written) {
    EXPECT_EQ(std::filesystem::status(file).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
        << file;
    EXPECT_EQ(std::filesystem::status(file.parent_path()).permissions(), std::filesystem::perms::owner_all) << file;
  }
  EXPECT_FALSE(std::filesystem::exists("relativo"));
}

// A link planted at the demo's name in a shared cache folder (sticky, as /tmp) leads to
// another user's folder: the help index is not written there, and the user is told why.
TEST(DemoSiblings, HelpIndexIsNotWrittenThroughALinkToAnotherUsersFolder) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user's folder needs root to make";
  const TempDir dir;
  const auto shared = std::filesystem::path(dir) / "shared";
  const auto theirs = std::filesystem::path(dir) / "theirs";
  std::filesystem::create_directories(shared);
  ::chmod(shared.c_str(), 01777);
  std::filesystem::create_directories(theirs);
  ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
  std::filesystem::create_directory_symlink(theirs, shared / "inventarios");
  const char* old = std::getenv("XDG_CACHE_HOME");
  const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  ::setenv("XDG_CACHE_HOME", shared.c_str(), 1);

  auto profile = ParseProfile(kGood, "p.json");
  ASSERT_TRUE(profile) << profile.Error();
  FakeDesk desk;
  DemoSiblings siblings(*profile, std::filesystem::path(dir) / "p.json", desk);
  kw::usercontext::NodeQueue nodes;
  siblings.GENAYUDA("Kwomd:TreeApp", "Ayuda", nodes);
  if (saved) {
    ::setenv("XDG_CACHE_HOME", saved->c_str(), 1);
  } else {
    ::unsetenv("XDG_CACHE_HOME");
  }

  EXPECT_TRUE(std::filesystem::is_empty(theirs));
  EXPECT_TRUE(siblings.LastHelpIndex().empty());
  ASSERT_FALSE(desk.told.empty());
  EXPECT_NE(desk.told.back().find("belongs to user 65534"), std::string::npos) << desk.told.back();
}
