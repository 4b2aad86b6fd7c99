// Opening and closing the menu: the rights gate and its refusal, the warehouse selector
// before the gate, the order of the start-up steps as the siblings and the host see
// them, the return to the procedure that was current, the rule of Run (number,
// request), and what the end of the menu leaves behind.
#include <gtest/gtest.h>

#include <algorithm>

#include "menu/module_services.hpp"
#include "menu_driver.hpp"
#include "usercontext/globals.hpp"

namespace kw::testing {
namespace {

using usercontext::StandInAnswers;

// Keeps just the operation names, in call order and with repeats, so a test can compare a whole
// sequence at once; no calls give an empty vector.
std::vector<std::string> Ops(const std::vector<usercontext::Call>& calls) {
  std::vector<std::string> ops;
  for (const auto& c : calls) ops.push_back(c.op);
  return ops;
}

// The answer 0 for "KWOMD:TREEAPP" makes the gate refuse. The key is in capitals, although the
// call itself carries "Kwomd:TreeApp". The menu then ends by itself, so the test waits for its end
// instead of closing it.
TEST_F(MenuTest, RefusedUserNeverSeesTheMenu) {
  QOR::PROCESO.Set("Kwoc1:BrwMVI");
  StandInAnswers answers;
  answers.verifyByProcedure["KWOMD:TREEAPP"] = 0;
  menu.SetAnswers(answers);
  const auto thread = menu.Open(4);
  ASSERT_TRUE(menu.WaitEnded());  // returns at once, nobody closes it

  EXPECT_EQ(menu.ViewsOpened(), 0u);
  // The procedure name is already replaced when the gate refuses, and the refusal does not put
  // "Kwoc1:BrwMVI" back.
  EXPECT_EQ(QOR::PROCESO.Clipped(), "Kwomd:TreeApp");
  const auto end = menu.End(thread);
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->globalRequest, 0);
  // Starting from false makes a missing Init fail the test too. Init returns 3 for a refusal and 0
  // for a menu that opened, as ClosingFreesTheTreeAndEndsTheNaming expects.
  bool initReturned3 = false;
  for (const auto& r : menu.Returns()) {
    if (r.operation == "Init") initReturned3 = r.result == 3;
  }
  EXPECT_TRUE(initReturned3);
  // Nothing past the gate ran: no rights mode, no tree, no message, no notification.
  EXPECT_EQ(Ops(menu.Siblings().Calls()), std::vector<std::string>{"O_VERIFI"});
  EXPECT_TRUE(menu.Messages().empty());
  EXPECT_TRUE(menu.Notifications().empty());
  EXPECT_TRUE(menu.TakeHostNotifications().empty());
  // Kill ended the naming that Init began.
  const auto names = menu.ProcedureNames();
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], std::optional<std::string>("Kwomd:TreeApp"));
  EXPECT_EQ(names[1], std::nullopt);
}

// allowed is the gate's answer; selector says whether the warehouse selector must run, properties
// whether the window must receive its two extra settings. They are separate because a warehouse
// already filled in suppresses the selector but not the settings.
struct WarehouseCase {
  const char* boton;
  const char* bodega;
  bool allowed;
  bool selector;
  bool properties;
};

class WarehouseFirst : public MenuTest, public ::testing::WithParamInterface<WarehouseCase> {};

TEST_P(WarehouseFirst, SelectorBeforeTheGateAndThePropertiesAfterOpening) {
  const auto& c = GetParam();
  GLO::BOTON.Set(c.boton);
  GLO::BODEGA.Set(c.bodega);
  StandInAnswers answers;
  if (!c.allowed) answers.verifyByProcedure["KWOMD:TREEAPP"] = 0;
  menu.SetAnswers(answers);
  menu.Open();
  if (!c.allowed) {
    ASSERT_TRUE(menu.WaitEnded());
  }

  const auto ops = Ops(menu.Siblings().Calls());
  ASSERT_FALSE(ops.empty());
  // With a selector the position counts: it has to be call 0 and the gate call 1. Without one the
  // whole list is searched, so a late selector call would fail as well.
  if (c.selector) {
    ASSERT_GE(ops.size(), 2u);
    EXPECT_EQ(ops[0], "QEPC1:WINSLCBDG");
    EXPECT_EQ(ops[1], "O_VERIFI");
  } else {
    EXPECT_EQ(std::count(ops.begin(), ops.end(), "QEPC1:WINSLCBDG"), 0);
  }
  // Gathers the two codes set on field 0, the window itself, in the order they were set. Comparing
  // the whole vector therefore checks the order (P31304 with 16, then P31303 with 19) and rejects
  // a repeated or missing setting.
  std::vector<std::pair<PropertyCode, std::int32_t>> set;
  for (const auto& p : menu.Properties()) {
    if (p.field == 0 && (p.code == PropertyCode::P31303 || p.code == PropertyCode::P31304)) {
      set.emplace_back(p.code, AsNumber(p.value));
    }
  }
  using P = std::pair<PropertyCode, std::int32_t>;
  const std::vector<P> expected =
      c.properties ? std::vector<P>{{PropertyCode::P31304, 16}, {PropertyCode::P31303, 19}} : std::vector<P>{};
  EXPECT_EQ(set, expected);
}

// The selector needs a capital "S" and a blank warehouse: "" and three blanks both count as blank,
// "01" does not. The settings need the "S" and an open gate. So {"S", ""} refused still runs the
// selector but sets nothing, while {"S", "01"} skips the selector and sets both.
INSTANTIATE_TEST_SUITE_P(
    ByButtonAndWarehouse, WarehouseFirst,
    ::testing::Values(WarehouseCase{"S", "", true, true, true}, WarehouseCase{"S", "   ", true, true, true},
                      WarehouseCase{"S", "", false, true, false}, WarehouseCase{"S", "01", true, false, true},
                      WarehouseCase{"s", "", true, false, false}, WarehouseCase{"N", "", true, false, false},
                      WarehouseCase{"", "", true, false, false}),
    [](const auto& test) {
      return "Boton" + CaseWord(test.param.boton) + "Bodega" + CaseWord(test.param.bodega) +
             (test.param.allowed ? "" : "Refused");
    });

TEST_F(MenuTest, SelectorLeavesTheChosenWarehouse) {
  GLO::BOTON.Set("S");
  StandInAnswers answers;
  answers.warehouse = "07";
  menu.SetAnswers(answers);
  menu.Open();
  EXPECT_EQ(GLO::BODEGA.Clipped(), "07");
  // The selector ran while the window was not yet open.
  const auto calls = menu.Siblings().Calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls[0].op, "QEPC1:WINSLCBDG");
  EXPECT_EQ(calls[0].thread, menu.Thread());
}

TEST_F(MenuTest, StartUpAsTheHostAndTheSiblingsSeeIt) {
  QOR::APLICACION.Set("INVENT");
  QOR::USUARIO.Set("ana");
  StandInAnswers answers;
  answers.spr = "1Z";
  menu.SetAnswers(answers);
  const auto thread = menu.Open(4);

  // Call 0 is the gate, call 1 reads the rights mode, call 2 the "HABILITAR" switch, calls 3 to 6
  // ask for the four help nodes because "1Z" begins with "1", call 7 repeats LEERSPR, and five
  // LEERSCC calls follow. A start-up step that moves shows up here as a changed sequence.
  const std::vector<std::string> expected = {"O_VERIFI", "LEERSPR",  "LEERVSV", "O_VERIFI", "O_VERIFI",
                                             "O_VERIFI", "O_VERIFI", "LEERSPR", "LEERSCC",  "LEERSCC",
                                             "LEERSCC",  "LEERSCC",  "LEERSCC"};
  const auto calls = menu.Siblings().Calls();
  EXPECT_EQ(Ops(calls), expected);
  EXPECT_EQ(TextArg(calls[0], 0), "ana");
  EXPECT_EQ(TextArg(calls[0], 1), "INVENT");
  EXPECT_EQ(TextArg(calls[0], 2), "Kwomd:TreeApp");
  for (const std::size_t i : {1u, 7u}) {
    EXPECT_EQ(TextArg(calls[i], 0), "INVENT");
    EXPECT_EQ(TextArg(calls[i], 1), "Kwomd:TreeApp");
  }
  const auto loc = menu.Locals();
  EXPECT_EQ(loc.SECMODE.View(), "1");
  EXPECT_EQ(loc.CTRLSECMODE.View(), "1");

  // The title, through the window's own reference.
  const auto titles = menu.PropertiesOf(PropertyCode::Text);
  ASSERT_FALSE(titles.empty());
  EXPECT_EQ(titles[0].field, 0);
  EXPECT_EQ(titles[0].ref, WindowRef::Own);
  EXPECT_EQ(AsText(titles[0].value), "Inventarios");
  EXPECT_EQ(menu.WindowText(0, PropertyCode::Text), "Inventarios");

  EXPECT_EQ(menu.AlertsAdded(), (std::vector<std::int32_t>{1147, 1146}));
  EXPECT_EQ(menu.WindowNumber(+menu::MenuField::List1, PropertyCode::P31997), 10);

  // The host's main thread hears once that the menu opened.
  const auto notes = menu.TakeHostNotifications();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].from, thread);
  EXPECT_EQ(notes[0].code, 1);
  EXPECT_EQ(notes[0].param, 0);

  EXPECT_EQ(QOR::PROCESO.Clipped(), "Kwomd:TreeApp");
  const auto names = menu.ProcedureNames();
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0], std::optional<std::string>("Kwomd:TreeApp"));

  menu.Inspect([&](tree::ProcedureData&, WindowManager& m) {
    // The 4 passed to Open now belongs to the window manager, and the global request is back at 0.
    // The VCR request is compared by address: the manager must point at the variable that
    // VCRRequest() refers to here, not at an equal value.
    EXPECT_EQ(m.Request, 4);
    EXPECT_EQ(m.FirstField, 1);
    EXPECT_EQ(m.VCRRequest, &kw::VCRRequest());
    EXPECT_EQ(m.Errors, menu::CurrentErrorHandler());
    EXPECT_EQ(GlobalRequest(), 0);
    EXPECT_EQ(GlobalResponse(), 0);
  });
}

struct PreviousCase {
  const char* proceso;
  const char* selectedText;  // UTF-8; nullptr: nothing selected, tree collapsed
  int nth;
};

class ReturnToPrevious : public MenuTest, public ::testing::WithParamInterface<PreviousCase> {};

TEST_P(ReturnToPrevious, SelectsTheNodeOfTheProcedureThatWasCurrent) {
  const auto& c = GetParam();
  QOR::PROCESO.Set(c.proceso);
  menu.Open();
  const auto levels = menu.Levels();
  const auto loc = menu.Locals();
  // The saved name loses its trailing blanks but keeps its case: "KWOC1:BrwMVI  " becomes
  // "KWOC1:BrwMVI".
  EXPECT_EQ(loc.PREVPROCESO.Str(), std::string(Clip(c.proceso)));
  EXPECT_EQ(loc.ROW, 1);
  // Without a match the selected row is 0, meaning none, and the root keeps its negative level,
  // the mark of a collapsed node. With a match every level is positive, so the whole tree stands
  // expanded.
  if (c.selectedText == nullptr) {
    EXPECT_EQ(menu.Selected(), 0);
    EXPECT_EQ(levels[0], -1);
  } else {
    EXPECT_EQ(menu.Selected(), menu.RowOf(L1(c.selectedText), c.nth));
    for (const auto level : levels) EXPECT_GT(level, 0);
  }
}

// Matching ignores case and trailing blanks, but a leading blank spoils it. "Kwoc1:BrwMVI" and
// "Kwoc1:SlcMVM" lead to two nodes with the same text, told apart by nth 1 and 2. The menu's own
// name selects nothing.
INSTANTIATE_TEST_SUITE_P(ByName, ReturnToPrevious,
                         ::testing::Values(PreviousCase{"", nullptr, 0}, PreviousCase{"   ", nullptr, 0},
                                           PreviousCase{"Kwomd:TreeApp", nullptr, 0},
                                           PreviousCase{"kwoc1:brwmvi", "Movimiento de Inventarios", 1},
                                           PreviousCase{"KWOC1:BrwMVI  ", "Movimiento de Inventarios", 1},
                                           PreviousCase{"Kwoc1:SlcMVM", "Movimiento de Inventarios", 2},
                                           PreviousCase{"Qepc1:SlcAATg", "Generales", 1},
                                           PreviousCase{"Yog:GenAyuda", "Generar Ayuda sobre...", 1},
                                           PreviousCase{" Kwoc1:BrwMVI", nullptr, 0}),
                         [](const auto& test) { return CaseWord(test.param.proceso); });

// request goes into Run and passed is what the handler must receive. When the four rights add up
// to zero the request becomes 6; otherwise it goes through unchanged.
struct RunCase {
  std::uint8_t adi, mod, bor, veronly;
  std::uint8_t request;
  std::uint8_t passed;
};

class RunWithRequest : public MenuTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(RunWithRequest, NoRightsMeansViewOnly) {
  const auto& c = GetParam();
  QOR::A_ADI = c.adi;
  QOR::A_MOD = c.mod;
  QOR::A_BOR = c.bor;
  QOR::A_VERONLY = c.veronly;
  menu.Open();
  std::uint16_t gotNumber = 0;
  std::uint8_t gotRequest = 0;
  std::uint8_t result = 0;
  menu.Inspect([&](tree::ProcedureData&, WindowManager& m) {
    // The handler takes the place of a real launch and records what Run hands on. Its 42 has to
    // come back as Run's own result, and the zero starting values expose a handler that was not
    // called, since 7 is expected.
    m.SetRunHandler([&](std::uint16_t number, std::uint8_t request) {
      gotNumber = number;
      gotRequest = request;
      return std::uint8_t{42};
    });
    result = m.Run(7, c.request);
  });
  EXPECT_EQ(gotNumber, 7);
  EXPECT_EQ(gotRequest, c.passed);
  EXPECT_EQ(result, 42);
}

// A single right is enough: {1, 0, 0, 0} leaves 2 as 2, and {0, 0, 0, 1} leaves 3 as 3. In the
// last row two rights are set but their sum wraps, so 2 turns into 6.
INSTANTIATE_TEST_SUITE_P(ByRights, RunWithRequest,
                         ::testing::Values(RunCase{0, 0, 0, 0, 1, 6}, RunCase{0, 0, 0, 0, 2, 6},
                                           RunCase{0, 0, 0, 0, 6, 6}, RunCase{1, 0, 0, 0, 2, 2},
                                           RunCase{0, 0, 0, 1, 3, 3}, RunCase{0, 1, 1, 0, 0, 0},
                                           // the sum is a byte: 255 + 1 is 0
                                           RunCase{255, 1, 0, 0, 2, 6}),
                         [](const auto& test) {
                           const auto& c = test.param;
                           return "Adi" + std::to_string(c.adi) + "Mod" + std::to_string(c.mod) + "Bor" +
                                  std::to_string(c.bor) + "Veronly" + std::to_string(c.veronly) + "Request" +
                                  std::to_string(c.request);
                         });

TEST_F(MenuTest, ClosingFreesTheTreeAndEndsTheNaming) {
  const auto thread = menu.Open();
  menu.Close();
  const auto end = menu.End(thread);
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->globalRequest, 0);
  EXPECT_EQ(end->globalResponse, static_cast<std::uint8_t>(Response::Cancelled));
  const auto names = menu.ProcedureNames();
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.back(), std::nullopt);
  // Keeps just the two framing steps; equality with the expected list shows that each returned
  // once, Init first, and both with 0.
  std::vector<std::string> ops;
  for (const auto& r : menu.Returns()) {
    if (r.operation == "Init" || r.operation == "Kill") ops.push_back(r.operation + "=" + std::to_string(r.result));
  }
  EXPECT_EQ(ops, (std::vector<std::string>{"Init=0", "Kill=0"}));
  // The procedure name stays "Kwomd:TreeApp": nothing puts back the earlier one.
  EXPECT_EQ(QOR::PROCESO.Clipped(), "Kwomd:TreeApp");
}

TEST_F(MenuTest, EveryOpeningStartsWithAClearCheckBoxAndAnEmptyFindEntry) {
  menu.Open();
  menu.Tick(true);
  menu.Type("cotiza");
  menu.Accept(menu::MenuField::LocFind);
  // Shows that the first menu really had the box ticked; without this the zero after reopening
  // would prove nothing.
  EXPECT_EQ(menu.Locals().EXACT, 1);
  menu.Close();

  menu.Open();
  const auto loc = menu.Locals();
  EXPECT_EQ(loc.EXACT, 0);
  EXPECT_TRUE(loc.FIND.IsBlank());
  EXPECT_EQ(loc.THREAD, 0);
  EXPECT_EQ(loc.CHOICE, 0);
}

}  // namespace
}  // namespace kw::testing
