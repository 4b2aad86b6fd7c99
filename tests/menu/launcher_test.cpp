// Accepting a node of the tree: the warehouse rule and its warning, the title with the
// warehouse, the procedure started on a new thread, the filter of the one filtered
// entry, the external program's command line, the help nodes, and hiding the menu.
#include <gtest/gtest.h>

#include <mutex>

#include "launch/command_line.hpp"
#include "launch/launch_table.hpp"
#include "menu_driver.hpp"
#include "runtime/external_program.hpp"
#include "runtime/latin1.hpp"
#include "usercontext/globals.hpp"

namespace kw::testing {
namespace {

using menu::MenuField;
using usercontext::StandInAnswers;

// Shared helpers for the accept tests. Field 0 stands for the window itself, so the two property
// filters below leave out whatever is set on single controls.
class Launcher : public MenuTest {
 protected:
  // The answers go in before the menu starts, because opening it may already consult them. Records
  // and host notifications are dropped afterwards, so a test sees only what its own actions cause;
  // the two are kept apart and need separate clearing.
  void Open(StandInAnswers answers = {}) {
    menu.SetAnswers(std::move(answers));
    menu.Open();
    menu.ClearRecords();
    menu.TakeHostNotifications();
  }
  // Takes the nth node with this text. The assertion leaves only this helper: when the text is not
  // found, nothing is accepted and the calling test runs on with a recorded failure.
  void AcceptText(std::string_view utf8, int nth = 1) {
    const auto row = menu.RowOf(L1(utf8), nth);
    ASSERT_NE(row, 0) << utf8;
    menu.AcceptNode(row);
  }
  // Changes a node in place, on the menu's own thread, so the edit cannot overlap with the menu
  // reading its queue. Rows count from 1, as RowOf returns them.
  void EditNode(std::int32_t row, const std::function<void(usercontext::NodeRecord&)>& edit) {
    menu.Inspect([&](tree::ProcedureData& d, WindowManager&) { edit(d.QPRC.MutableAt(row)); });
  }
  std::vector<PropertyRecord> Titles() {
    std::vector<PropertyRecord> out;
    for (const auto& p : menu.PropertiesOf(PropertyCode::Text)) {
      if (p.field == 0) out.push_back(p);
    }
    return out;
  }
  // Keeps sets to any value, not just to 1, so a window hidden and shown again would give two
  // entries.
  std::vector<PropertyRecord> HideSets() {
    std::vector<PropertyRecord> out;
    for (const auto& p : menu.PropertiesOf(PropertyCode::Hide)) {
      if (p.field == 0) out.push_back(p);
    }
    return out;
  }
};

// The first accept, with a valid warehouse, leaves a nonzero THREAD. Only then can the zero after
// each refused accept show that the refusal resets it.
TEST_F(Launcher, WithoutAWarehouseNothingStarts) {
  for (const char* bodega : {"", "   "}) {
    SCOPED_TRACE(bodega);
    GLO::BODEGA.Set("01");
    Open();
    AcceptText("Movimiento de Inventarios");
    const auto before = menu.Locals().THREAD;
    ASSERT_NE(before, 0);
    // Drops the start and the title of the valid accept, so the empty checks at the end speak of
    // the refused ones alone.
    menu.ClearRecords();

    GLO::BODEGA.Set(bodega);
    // One warning is expected for each of the three texts, the group included: the rule applies
    // even where there is no procedure to start.
    for (const char* text : {"Movimiento de Inventarios", "Procesamiento", "Sistema de Inventarios"}) {
      AcceptText(text);
      EXPECT_EQ(menu.Locals().THREAD, 0) << text;
    }
    const auto messages = menu.Messages();
    ASSERT_EQ(messages.size(), 3u);
    for (const auto& m : messages) {
      EXPECT_EQ(m.request.text, "Debe Seleccionar una Bodega");
      EXPECT_EQ(m.request.caption, "Advertencia");
      EXPECT_EQ(static_cast<std::int32_t>(m.request.icon), 32516);
      EXPECT_EQ(m.request.buttons, 0);
    }
    EXPECT_TRUE(menu.Starts().empty());
    EXPECT_TRUE(Titles().empty());
    // Open makes the new menu the current one, so without this the first round's menu would keep
    // running until the driver is destroyed.
    menu.Close();
  }
}

// The warehouse is blank here because SetUp clears the globals. With the hide setting at "1", the
// test also shows that this node starts its procedure without hiding the menu, setting the title
// or notifying the host.
TEST_F(Launcher, TheWarehouseSelectorNodeNeedsNoWarehouse) {
  QOR::OCULTAARBOL.Set("1");
  Open();
  AcceptText("Seleccionar Bodega");
  const auto starts = menu.Starts();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].name, "QEPC1:WINSLCBDG");
  EXPECT_EQ(starts[0].stack, 25000);
  EXPECT_EQ(starts[0].argument, std::nullopt);
  EXPECT_NE(starts[0].thread, 0);
  EXPECT_EQ(menu.Locals().THREAD, starts[0].thread);
  EXPECT_TRUE(menu.Messages().empty());
  EXPECT_TRUE(Titles().empty());
  EXPECT_FALSE(menu.Hidden());
  EXPECT_TRUE(menu.Notifications().empty());
}

TEST_F(Launcher, TitleThroughTheCurrentWindowReference) {
  // The second value has trailing blanks and must give the same title, so they are cut before the
  // text is used.
  for (const char* bodega : {"01", "01   "}) {
    GLO::BODEGA.Set(bodega);
    Open();
    AcceptText("Procesamiento");  // a group: the title all the same
    const auto titles = Titles();
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0].ref, WindowRef::Current);
    // The set is made on the menu's thread, which is what lets the "current window" reference
    // resolve to the menu window.
    EXPECT_EQ(titles[0].thread, menu.Thread());
    EXPECT_EQ(AsText(titles[0].value), "Sistema de Inventarios - Bodega 01");
    // The calling thread's current window is the menu window.
    EXPECT_EQ(menu.WindowText(0, PropertyCode::Text), "Sistema de Inventarios - Bodega 01");
    EXPECT_EQ(menu.Locals().THREAD, 0);
    EXPECT_TRUE(menu.Starts().empty());
    EXPECT_FALSE(menu.Hidden());
    menu.Close();
  }
}

// Every leaf of the tree does what its name says.
TEST_F(Launcher, EveryLeafStartsItsProcedure) {
  GLO::BODEGA.Set("01");
  StandInAnswers answers;
  answers.vsv = "1";
  Open(answers);
  // A snapshot: the loop walks this copy while the accepts act on the live menu.
  const auto nodes = menu.Nodes();
  std::size_t started = 0;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const auto& n = nodes[i];
    // A node is a leaf when the next one is not deeper. Levels can be negative, so depth is
    // compared by absolute value: with levels 1, -2, 3, 2 the rows 3 and 4 are leaves. The test
    // for the last index comes first and keeps i + 1 inside the vector.
    const bool leaf = i + 1 == nodes.size() || std::abs(nodes[i + 1].LEVEL) <= std::abs(n.LEVEL);
    // Groups start nothing, and the help nodes follow rules of their own, checked in HelpNodes.
    if (!leaf || n.MODULO == std::string_view("Ayuda")) continue;
    const std::string name = n.PROCEDIMIENTO.Str();
    SCOPED_TRACE(name);
    menu.ClearRecords();
    menu.AcceptNode(static_cast<std::int32_t>(i) + 1);
    const auto starts = menu.Starts();
    // This leaf runs an external program instead of starting a procedure, so it is checked by the
    // program record and left out of the count.
    if (name == "?PROCESAMIENTOSOLICITUDESDESALIDAS") {
      EXPECT_TRUE(starts.empty());
      EXPECT_EQ(menu.ProgramsRun().size(), 1u);
      continue;
    }
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].name, name);
    EXPECT_EQ(starts[0].stack, 25000);
    EXPECT_EQ(starts[0].argument, std::nullopt);
    EXPECT_EQ(menu.Locals().THREAD, starts[0].thread);
    // The total guards the loop itself: if the leaf rule or the filter skipped nodes by mistake,
    // the checks inside would still pass.
    ++started;
  }
  // Every target but "Qepc1:BrwART", which this switch leaves out; "Qepc1:SlcAATg" three times.
  EXPECT_EQ(started, 75u);
}

TEST_F(Launcher, TheSharedNameFiltersByTheNodeText) {
  GLO::BODEGA.Set("01");
  std::mutex seenMutex;
  std::vector<std::string> seen;  // what the started procedure reads, on its own thread
  StandInAnswers answers;
  answers.procedure = [&](const std::string& name, const std::optional<std::string>&) {
    if (name != "QEPC1:SLCAATG") return;
    const auto filter = GLO::FILTRADO.Clipped();
    std::lock_guard lock(seenMutex);
    seen.push_back(filter);
  };
  Open(answers);
  const auto generales = menu.RowOf("Generales", 1);
  // Gives a fourth node the shared procedure name but a text that has no filter, to show that the
  // text decides and not the name alone.
  EditNode(generales + 3, [](usercontext::NodeRecord& n) {  // "Transacciones", renamed as another node of the name
    n.TEXTO = "Otro";
    n.PROCEDIMIENTO = "QEPC1:SLCAATG";
  });
  struct Case {
    std::int32_t row;
    const char* filter;
  };
  // Filtered and unfiltered rows alternate, so each expected value differs from the one before it
  // and a leftover cannot pass.
  for (const auto& c :
       {Case{generales + 1, "A"}, Case{generales, ""}, Case{generales + 2, "T"}, Case{generales + 3, ""}}) {
    // A value no case expects. Where "" is expected, it proves that the accept clears the filter
    // rather than leaving it alone.
    GLO::FILTRADO.Set("X");
    menu.AcceptNode(c.row);
    EXPECT_EQ(GLO::FILTRADO.Clipped(), c.filter) << c.row;
    // The started procedure reads the global on its own thread; let it before the next write.
    ASSERT_FALSE(menu.Starts().empty());
    // Records are not cleared in this loop, so the last start is the one this accept caused.
    ASSERT_TRUE(threads::WaitEnded(menu.Starts().back().thread, MenuDriver::kWait));
  }
  const auto starts = menu.Starts();
  ASSERT_EQ(starts.size(), 4u);
  for (const auto& s : starts) EXPECT_EQ(s.name, "QEPC1:SLCAATG");
  std::lock_guard lock(seenMutex);
  EXPECT_EQ(seen, (std::vector<std::string>{"A", "", "T", ""}));
}

// The parts fill fixed widths after "Tavirox ": user 8, password 8, PASO 1, group 4, company 2,
// application 12, then the warehouse. So "secreto123" is cut to "secreto1", "AB" gains two blanks
// and "INV" nine, and the blanks after "01" go.
TEST_F(Launcher, ExternalProgramLine) {
  QOR::USUARIO.Set("ana");
  QOR::PASSWORD.Set("secreto123");
  QOR::PASO.Set("X");
  QOR::GRUPO.Set("AB");
  QOR::COMPANIA.Set("1");
  QOR::APLICACION.Set("INV");
  QOR::OCULTAARBOL.Set("1");
  GLO::BODEGA.Set("01  ");
  Open();
  // Plants a nonzero value, so the zero expected below shows that running a program resets THREAD.
  menu.Inspect([](tree::ProcedureData& d, WindowManager&) { d.loc.THREAD = 9; });
  AcceptText("Solicitudes de Salidas");
  const auto lines = menu.ProgramsRun();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Tavirox ana     secreto1XAB  1 INV         01");
  // Run without a shell: the program, then the rest of the line as one argument.
  EXPECT_EQ(CommandArguments(lines[0]), (std::vector<std::string>{"Tavirox", "ana     secreto1XAB  1 INV         01"}));
  EXPECT_EQ(menu.Locals().THREAD, 0);
  // The hide setting is "1", yet the menu stays visible and sends no notification: running the
  // program does not count as a started procedure.
  EXPECT_FALSE(menu.Hidden());
  EXPECT_TRUE(menu.Notifications().empty());
  EXPECT_TRUE(menu.Starts().empty());
}

// Needs no menu. The empty password and the blank PASO still take their 8 + 1 places, which gives
// the nine blanks before "G"; "usuario-largo" is cut to its first 8 characters.
TEST(CommandLine, PartsKeepTheirPlacesAndTheLineIsCut) {
  launch::UserContext c{"usuario-largo", "", " ", "G   ", "", "APLICACION12", "B"};
  EXPECT_EQ(launch::BuildCommandLine(c), "Tavirox usuario-         G     APLICACION12B");
  // The parts before the warehouse take 43 characters, so 300 more make 343 and the line is cut to
  // 255.
  const std::string bodega(300, 'x');
  c.bodega = bodega;
  const auto line = launch::BuildCommandLine(c);
  EXPECT_EQ(line.size(), 255u);
  // The "x" would be character 294, past the cut, so only blanks follow "APLICACION12" and they
  // are removed. Trimming before the cut would keep them, because the "x" would still end the
  // line.
  const std::string blanks = std::string(250, ' ') + "x";  // cut to 255, then its trailing blanks
  c.bodega = blanks;
  EXPECT_EQ(launch::BuildCommandLine(c), "Tavirox usuario-         G     APLICACION12");
}

// One hide setting, whether the start is made to fail, and whether the menu is then expected to
// hide.
struct HideCase {
  const char* ocultaArbol;
  bool startFails;
  bool hides;
};

class HideAndNotify : public Launcher, public ::testing::WithParamInterface<HideCase> {};

// Hiding and notifying go together: both happen after a successful start with the setting on, and
// neither happens otherwise.
TEST_P(HideAndNotify, AfterAStart) {
  const auto& c = GetParam();
  QOR::OCULTAARBOL.Set(c.ocultaArbol);
  GLO::BODEGA.Set("01");
  StandInAnswers answers;
  // Names the procedure behind the node accepted below; a failed start has to leave THREAD at 0.
  if (c.startFails) answers.startFails.insert("KWOC1:BRWMVI");
  Open(answers);
  AcceptText("Movimiento de Inventarios");
  const auto thread = menu.Locals().THREAD;
  EXPECT_EQ(thread != 0, !c.startFails);
  EXPECT_EQ(menu.Hidden(), c.hides);
  const auto notes = menu.TakeHostNotifications();
  if (c.hides) {
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].from, menu.Thread());
    EXPECT_EQ(notes[0].code, 2);
    // The host learns the started thread's number through the parameter.
    EXPECT_EQ(notes[0].param, thread);
    const auto hides = HideSets();
    ASSERT_EQ(hides.size(), 1u);
    EXPECT_EQ(AsNumber(hides[0].value), 1);
  } else {
    EXPECT_TRUE(notes.empty());
  }
}

// "1abc" hides the menu but " 1" does not, so a leading blank counts. The failing start with "1"
// shows that the setting alone is not enough.
INSTANTIATE_TEST_SUITE_P(BySetting, HideAndNotify,
                         ::testing::Values(HideCase{"1", false, true}, HideCase{"1abc", false, true},
                                           HideCase{"1", true, false}, HideCase{"0", false, false},
                                           HideCase{"", false, false}, HideCase{" 1", false, false}),
                         [](const auto& test) {
                           // The suffix keeps the two cases with "1" apart, since test names must
                           // be unique: "Oculta1" and "Oculta1StartFails".
                           const auto& c = test.param;
                           return "Oculta" + CaseWord(c.ocultaArbol) + (c.startFails ? "StartFails" : "");
                         });

TEST_F(Launcher, HelpNodes) {
  QOR::OCULTAARBOL.Set("1");  // help never hides the menu
  Open();                     // and needs no warehouse
  // The text occurs more than once in the tree, and the second occurrence is the help node.
  const auto registro = menu.RowOf("Registro", 2);
  menu.AcceptNode(registro);
  auto starts = menu.Starts();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].name, "YOG:BRWTHY");
  EXPECT_EQ(starts[0].stack, 25000);
  EXPECT_EQ(starts[0].argument, std::optional<std::string>("Kwomd:TreeApp"));
  // Kept to show further down that the next help node leaves THREAD untouched.
  const auto thread = menu.Locals().THREAD;
  EXPECT_EQ(thread, starts[0].thread);

  // This node calls its procedure directly on the menu's thread. It shows up among the sibling
  // calls and not as a start.
  AcceptText("Generar Ayuda sobre...");
  const auto help = menu.Siblings().CallsOf("YOG:GENAYUDA");
  ASSERT_EQ(help.size(), 1u);
  EXPECT_EQ(std::get<std::string>(help[0].args[0]), "Kwomd:TreeApp");
  // The literal is split because a hex escape takes in every hex digit that follows, and the "d"
  // of "dulo" is one.
  EXPECT_EQ(std::get<std::string>(help[0].args[1]),
            "M\xF3"
            "dulo de Inventarios");
  EXPECT_EQ(std::get<std::int64_t>(help[0].args[2]), 88);
  EXPECT_EQ(help[0].thread, menu.Thread());
  EXPECT_EQ(menu.Locals().THREAD, thread);

  AcceptText("Buscar Ayuda sobre...");
  starts = menu.Starts();
  // Nothing was cleared since the first help node, so its start is still at index 0 and the new
  // one follows at 1.
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[1].name, "YOG:TREEAYUDA");
  EXPECT_EQ(starts[1].argument, std::optional<std::string>("Kwomd:TreeApp"));

  menu.ClearRecords();
  AcceptText("Ayuda");  // the help root does nothing
  EXPECT_TRUE(menu.Starts().empty());
  EXPECT_TRUE(menu.Messages().empty());
  EXPECT_TRUE(Titles().empty());
  EXPECT_FALSE(menu.Hidden());
  EXPECT_TRUE(menu.TakeHostNotifications().empty());
}

struct NameCase {
  const char* procedure;  // as the node holds it
  const char* modulo;
  const char* started;  // nullptr: nothing
  // Whether the window title is set, which can happen even when nothing is started.
  bool title;
};

class NamesCompared : public Launcher, public ::testing::WithParamInterface<NameCase> {};

// One node is rewritten for each case, so its text and place in the tree stay the same and only
// the procedure name and the module vary.
TEST_P(NamesCompared, CaseAndTrailingBlanksDoNotMatter) {
  const auto& c = GetParam();
  GLO::BODEGA.Set("01");
  Open();
  const auto row = menu.RowOf("Movimiento de Inventarios");
  EditNode(row, [&](usercontext::NodeRecord& n) {
    n.PROCEDIMIENTO = c.procedure;
    n.MODULO = c.modulo;
  });
  menu.AcceptNode(row);
  const auto starts = menu.Starts();
  if (c.started != nullptr) {
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].name, c.started);
  } else {
    EXPECT_TRUE(starts.empty());
    EXPECT_EQ(menu.Locals().THREAD, 0);
  }
  EXPECT_EQ(Titles().size(), c.title ? 1u : 0u);
  EXPECT_TRUE(menu.Messages().empty());
}

// Procedure names match without regard to case or trailing blanks, but a leading blank breaks the
// match. The module is compared with case: "inventarios" gives neither start nor title. With
// "Inventarios" the title is set even for an unknown name, and under "Ayuda" only the help
// procedure of these two starts.
INSTANTIATE_TEST_SUITE_P(ByName, NamesCompared,
                         ::testing::Values(NameCase{"kwoc1:brwmvi   ", "Inventarios", "KWOC1:BRWMVI", true},
                                           NameCase{" KWOC1:BRWMVI", "Inventarios", nullptr, true},
                                           NameCase{"adm010", "Inventarios", "ADM010", true},
                                           NameCase{"KWOC1:BRWMVI", "inventarios", nullptr, false},
                                           NameCase{"KWOC1:BRWMVI", "Otro", nullptr, false},
                                           NameCase{"yog:brwthy", "Ayuda", "YOG:BRWTHY", false},
                                           NameCase{"KWOC1:BRWMVI", "Ayuda", nullptr, false}),
                         [](const auto& test) {
                           return CaseWord(test.param.procedure) + "_In" + CaseWord(test.param.modulo);
                         });

}  // namespace
}  // namespace kw::testing
