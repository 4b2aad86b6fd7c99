// Per-control rights of the menu window and the two security keys, as the user and the
// rights service see them.
#include <gtest/gtest.h>

#include "menu/control_security.hpp"
#include "menu_driver.hpp"
#include "usercontext/globals.hpp"

namespace kw::testing {
namespace {

using menu::MenuField;
using usercontext::StandInAnswers;

// The tests open the menu with prepared answers from the rights service, then read back the window
// properties, the control queue and the recorded calls. The first group covers how a code and the
// request number decide whether a control is disabled, hidden or left alone. The second presses
// the two security keys and checks the event result, the global PROCESO and the outgoing calls.
// Answers and globals have to be set before the menu opens, because opening is when the rights are
// asked for. The last test repeats the decision on an open menu and compares it with the first.
constexpr const char* kNames[] = {"?Button1", "?loc:find", "?Button7", "?Button4", "?Button8"};
// Runs parallel to kNames: the control named at an index has the field number at the same index,
// so ?loc:find is field 7. Both lists must be changed together.
constexpr std::int32_t kFields[] = {1, 7, 8, 9, 10};

// What can be seen on the window, kept apart from menu::ControlEffect, which is what the code
// under test decides.
enum class Effect { None, Disable, Hide };

// What the window shows of each field: hidden or disabled, for fields 1 to 10.
std::map<std::int32_t, Effect> Effects(MenuDriver& menu) {
  std::map<std::int32_t, Effect> out;
  for (std::int32_t field = 1; field <= 10; ++field) {
    const bool hidden = menu.WindowNumber(field, PropertyCode::Hide) != 0;
    const bool disabled = menu.WindowNumber(field, PropertyCode::Disable) != 0;
    // Hide is looked at first, so a field that is both hidden and disabled is reported as hidden.
    out[field] = hidden ? Effect::Hide : disabled ? Effect::Disable : Effect::None;
  }
  return out;
}

// Reads the queue through the driver's Read and copies the names into plain strings, in queue
// order. The queue's records count from one.
std::vector<std::string> ControlQueue(MenuDriver& menu) {
  return menu.Read<std::vector<std::string>>([](tree::ProcedureData& d, WindowManager&) {
    std::vector<std::string> out;
    for (std::int32_t i = 1; i <= d.QORQUEUECTL.Records(); ++i) out.push_back(d.QORQUEUECTL.At(i).NOMBRECONTROL.Str());
    return out;
  });
}

// One code given to all five controls, the request number the menu is opened with, and the effect
// expected on those five.
struct CodeCase {
  const char* code;
  std::uint8_t request;
  Effect effect;
};

class RightsCodes : public MenuTest, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(RightsCodes, OnEveryControl) {
  const auto& c = GetParam();
  StandInAnswers answers;
  // This answer switches the rights mode on; with the other values tried further down, no control
  // is asked about.
  answers.spr = "1";
  for (const auto* name : kNames) answers.scc[name] = c.code;
  menu.SetAnswers(answers);
  menu.Open(c.request);
  const auto effects = Effects(menu);
  for (std::int32_t field = 1; field <= 10; ++field) {
    // Fields 2 to 6 take no part in the rights, so they must stay untouched whatever the code
    // says.
    const bool rights = std::find(std::begin(kFields), std::end(kFields), field) != std::end(kFields);
    EXPECT_EQ(effects.at(field), rights ? c.effect : Effect::None) << "field " << field;
  }
  // The names are queued whatever the outcome, hidden controls included.
  EXPECT_EQ(ControlQueue(menu), std::vector<std::string>(std::begin(kNames), std::end(kNames)));
}

// The first character picks the rule. With 1, a second character D in either case disables and
// anything else, even nothing, hides, for each request tried. With 2, a second character that
// isn't blank disables, but on request 2 alone. Other first characters have no effect. A third
// character is ignored, so 1DX acts as 1D.
INSTANTIATE_TEST_SUITE_P(ByCode, RightsCodes,
                         ::testing::Values(CodeCase{"1D", 0, Effect::Disable}, CodeCase{"1d", 2, Effect::Disable},
                                           CodeCase{"1x", 0, Effect::Hide}, CodeCase{"1 ", 0, Effect::Hide},
                                           CodeCase{"1", 0, Effect::Hide}, CodeCase{"1DX", 0, Effect::Disable},
                                           CodeCase{"2X", 2, Effect::Disable}, CodeCase{"2x", 2, Effect::Disable},
                                           CodeCase{"2X", 0, Effect::None}, CodeCase{"2X", 1, Effect::None},
                                           CodeCase{"2X", 6, Effect::None}, CodeCase{"2 ", 2, Effect::None},
                                           CodeCase{"2", 2, Effect::None}, CodeCase{"0D", 2, Effect::None},
                                           CodeCase{"3D", 2, Effect::None}, CodeCase{" D", 2, Effect::None},
                                           CodeCase{"", 2, Effect::None}, CodeCase{"D1", 0, Effect::None}),
                         [](const auto& test) {
                           // GoogleTest needs a distinct name for each case. The code alone isn't
                           // enough, since 2X appears with requests 0, 1, 2 and 6.
                           return "Code" + CaseWord(test.param.code) + "Request" + std::to_string(test.param.request);
                         });

TEST_F(MenuTest, EachControlAskedByItsOwnName) {
  QOR::APLICACION.Set("INVENT");
  QOR::GRUPO.Set("G1");
  StandInAnswers answers;
  answers.spr = "1";
  answers.scc = {{"?Button1", "1"}, {"?loc:find", "1D"}, {"?Button7", "2X"}, {"?Button4", ""}, {"?Button8", "1d"}};
  menu.SetAnswers(answers);
  // Request 2 matters for ?Button7, whose code 2X has no effect under requests 0, 1 and 6.
  menu.Open(2);
  const auto effects = Effects(menu);
  EXPECT_EQ(effects.at(1), Effect::Hide);
  EXPECT_EQ(effects.at(7), Effect::Disable);
  EXPECT_EQ(effects.at(8), Effect::Disable);
  EXPECT_EQ(effects.at(9), Effect::None);
  EXPECT_EQ(effects.at(10), Effect::Disable);

  const auto calls = menu.Siblings().CallsOf("LEERSCC");
  ASSERT_EQ(calls.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    ASSERT_EQ(calls[i].args.size(), 4u);  // the optional byte left out
    EXPECT_EQ(TextArg(calls[i], 0), "INVENT");
    EXPECT_EQ(TextArg(calls[i], 1), "Kwomd:TreeApp");
    EXPECT_EQ(std::get<std::string>(calls[i].args[2]), kNames[i]);
    EXPECT_EQ(TextArg(calls[i], 3), "G1");
  }
  // This field keeps the answer read last, which is the one for ?Button8.
  EXPECT_EQ(menu.Locals().SCC.View(), "1d");
}

TEST(ControlRights, WithoutTheRightsModeNoControlIsAsked) {
  // The mode has to match as it stands: " 1" with a leading blank doesn't count as 1.
  for (const char* spr : {"", "0", "2", " 1", "x"}) {
    SCOPED_TRACE(spr);
    // Each value gets cleared globals and a driver of its own, so nothing carries over from the
    // previous opening.
    usercontext::ClearGlobals();
    MenuDriver driver;
    StandInAnswers answers;
    answers.spr = spr;
    // 1D would disable all five controls if it were asked for, so a wrongly enabled mode would
    // show in the effects too.
    for (const auto* name : kNames) answers.scc[name] = "1D";
    driver.SetAnswers(answers);
    driver.Open(2);
    EXPECT_TRUE(driver.Siblings().CallsOf("LEERSCC").empty());
    for (const auto& [field, effect] : Effects(driver)) EXPECT_EQ(effect, Effect::None) << field;
    EXPECT_EQ(ControlQueue(driver), std::vector<std::string>(std::begin(kNames), std::end(kNames)));
    driver.Close();
  }
}

TEST(ControlRights, RuleTable) {
  using menu::ControlEffect;
  using menu::RightsEffect;
  EXPECT_EQ(RightsEffect('1', 'D', 0), ControlEffect::Disable);
  // A missing second character is passed as '\0' and hides, just as a blank does.
  EXPECT_EQ(RightsEffect('1', '\0', 0), ControlEffect::Hide);
  EXPECT_EQ(RightsEffect('2', 'a', 2), ControlEffect::Disable);
  EXPECT_EQ(RightsEffect('2', ' ', 2), ControlEffect::None);
  EXPECT_EQ(RightsEffect('\0', 'D', 2), ControlEffect::None);
}

// Shared set-up for the two security keys: an open menu with a known user and application, and
// records emptied of what opening left behind.
class SecurityKeys : public MenuTest {
 protected:
  void Open(StandInAnswers answers = {}) {
    QOR::APLICACION.Set("INVENT");
    QOR::USUARIO.Set("ana");
    menu.SetAnswers(std::move(answers));
    menu.Open();
    // Set after opening, to a value the menu wouldn't use itself, so a test can tell whether the
    // key handler replaced it.
    QOR::PROCESO.Set("Otro");
    menu.ClearRecords();
  }
  std::int32_t LastWindowEventResult() {
    // Stays -1 when no window event was recorded, which differs from the 0 and 5 expected below.
    // Later records overwrite earlier ones, so the last result is returned.
    std::int32_t result = -1;
    for (const auto& r : menu.Returns()) {
      if (r.operation == "TakeWindowEvent") result = r.result;
    }
    return result;
  }
};

TEST_F(SecurityKeys, AltF11HandsTheNamesToTheRightsService) {
  Open();
  menu.PressKey(1146);
  const auto calls = menu.Siblings().Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].op, "O_TRAERTF");
  EXPECT_EQ(std::get<std::string>(calls[0].args[0]), "Kwomd_TreeApp");
  EXPECT_EQ(TextArg(calls[0], 1), "INVENT");
  EXPECT_EQ(std::get<std::string>(calls[0].args[2]), "kwomd");
  EXPECT_EQ(std::get<std::string>(calls[0].args[3]), "Kwomd:TreeApp");
  EXPECT_EQ(LastWindowEventResult(), 0);
  EXPECT_TRUE(menu.Messages().empty());
}

TEST_F(SecurityKeys, AltF12Box) {
  // The trailing blanks of the first value must be clipped, giving "KWOMD VERSION 3.1.7"; the
  // empty one leaves the caption ending in a blank.
  for (const char* version : {"3.1.7   ", ""}) {
    SCOPED_TRACE(version);
    QOR::CNFOPCION.Set(version);
    Open();
    menu.PressKey(1147);
    const auto messages = menu.Messages();
    ASSERT_EQ(messages.size(), 1u);
    const auto& box = messages[0].request;
    EXPECT_EQ(box.text, "Define Seguridad en kwomd| para el Procedimiento :| ? Kwomd:TreeApp");
    EXPECT_EQ(box.caption, "KWOMD VERSION " + std::string(Clip(version)));
    EXPECT_EQ(static_cast<std::int32_t>(box.icon), 32516);
    // The sum of the two answers offered, 2 for yes and 64 for cancel; the default is cancel.
    EXPECT_EQ(box.buttons, 66);
    EXPECT_EQ(box.defaultButton, 64);
    EXPECT_EQ(static_cast<std::int32_t>(box.style), 2);
    // Lets the next pass open the same menu again.
    menu.Close();
  }
}

TEST_F(SecurityKeys, AltF12CancelledChangesNothing) {
  Open();
  menu.QueueAnswer(64);
  menu.PressKey(1147);
  EXPECT_EQ(LastWindowEventResult(), 5);
  EXPECT_EQ(QOR::PROCESO.Clipped(), "Otro");
  EXPECT_TRUE(menu.Siblings().Calls().empty());
}

TEST_F(SecurityKeys, AltF12UnansweredTakesCancel) {
  Open();
  menu.PressKey(1147);
  // With nothing queued, the box comes back with its default button, so the outcome is that of
  // cancelling.
  EXPECT_EQ(menu.Messages().at(0).answer, 64);
  EXPECT_EQ(LastWindowEventResult(), 5);
}

TEST_F(SecurityKeys, AltF12YesWithoutTheRight) {
  StandInAnswers answers;
  answers.verifyByProcedure["QOR045"] = 0;
  Open(answers);
  menu.QueueAnswer(2);
  menu.PressKey(1147);
  EXPECT_EQ(LastWindowEventResult(), 5);
  // PROCESO is replaced before the right is checked, so it stays changed after a refusal. That is
  // what sets this case apart from cancelling, which also gives 5.
  EXPECT_EQ(QOR::PROCESO.Clipped(), "Kwomd:TreeApp");
  const auto calls = menu.Siblings().Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].op, "O_VERIFI");
  EXPECT_EQ(TextArg(calls[0], 0), "ana");
  EXPECT_EQ(TextArg(calls[0], 1), "INVENT");
  EXPECT_EQ(std::get<std::string>(calls[0].args[2]), "QOR045");
  EXPECT_TRUE(menu.Messages().size() == 1u);  // no message of its own
}

TEST_F(SecurityKeys, AltF12YesOpensTheSecurityDefinition) {
  Open();
  menu.QueueAnswer(2);
  menu.PressKey(1147);
  EXPECT_EQ(LastWindowEventResult(), 0);
  EXPECT_EQ(QOR::PROCESO.Clipped(), "Kwomd:TreeApp");
  const auto calls = menu.Siblings().CallsOf("QOR045");
  ASSERT_EQ(calls.size(), 1u);
  using Rows = std::vector<std::vector<std::string>>;
  // One row with one column for each control, in queue order; this is the control queue handed
  // over as a table.
  EXPECT_EQ(std::get<Rows>(calls[0].args[0]),
            (Rows{{"?Button1"}, {"?loc:find"}, {"?Button7"}, {"?Button4"}, {"?Button8"}}));
  EXPECT_TRUE(std::get<Rows>(calls[0].args[1]).empty());
  // The definition runs on the menu's own thread instead of a new one.
  EXPECT_EQ(calls[0].thread, menu.Thread());
}

TEST_F(SecurityKeys, AltF12AnyOtherAnswerChangesNothing) {
  Open();
  // 1 is neither of the two offered answers; the result is 0 rather than the 5 of a cancel.
  menu.QueueAnswer(1);
  menu.PressKey(1147);
  EXPECT_EQ(LastWindowEventResult(), 0);
  EXPECT_EQ(QOR::PROCESO.Clipped(), "Otro");
  EXPECT_TRUE(menu.Siblings().Calls().empty());
}

}  // namespace
}  // namespace kw::testing

namespace kw::testing {
namespace {

// Deciding the rights again, as the explanation's opening does, asks the same questions
// in the same order as at opening, comes to the same decisions and touches no control.
TEST_F(MenuTest, ReadingTheRightsAsksWhatOpeningAskedAndChangesNoControl) {
  StandInAnswers answers;
  answers.spr = "1";
  answers.scc = {{"?Button1", "1D"}, {"?loc:find", "1"}, {"?Button7", "2x"}, {"?Button4", "2 "}, {"?Button8", "9"}};
  menu.SetAnswers(answers);
  menu.Open(2);
  const auto opened = Effects(menu);
  std::vector<std::string> askedAtOpening;
  for (const auto& call : menu.Siblings().CallsOf("LEERSCC")) askedAtOpening.push_back(TextArg(call, 2));
  // Drops the calls and property changes made while opening, so what is recorded next comes from
  // the second decision alone.
  menu.ClearRecords();

  // The same request number as at opening, since the 2x of ?Button7 depends on it.
  const auto report = menu.Read<menu::ControlRightsReport>(
      [](tree::ProcedureData& d, WindowManager&) { return menu::DecideControlRights(d, 2); });

  std::vector<std::string> asked;
  std::vector<std::string> ops;
  for (const auto& call : menu.Siblings().Calls()) {
    ops.push_back(call.op);
    if (call.op == "LEERSCC") asked.push_back(TextArg(call, 2));
  }
  EXPECT_EQ(ops, (std::vector<std::string>{"LEERSPR", "LEERSCC", "LEERSCC", "LEERSCC", "LEERSCC", "LEERSCC"}));
  EXPECT_EQ(asked, askedAtOpening);
  EXPECT_TRUE(menu.PropertiesOf(PropertyCode::Hide).empty());
  EXPECT_TRUE(menu.PropertiesOf(PropertyCode::Disable).empty());
  EXPECT_EQ(report.mode, "1");
  ASSERT_EQ(report.controls.size(), 5u);
  const Effect expected[] = {Effect::Disable, Effect::Hide, Effect::Disable, Effect::None, Effect::None};
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(kNames[i]);
    const auto& decision = report.controls[i];
    EXPECT_TRUE(decision.asked);
    // The reported code is two characters wide: 1 becomes "1 " after padding, while 1D is padded
    // to four and cut back to 1D.
    EXPECT_EQ(decision.code, std::string(answers.scc[kNames[i]] + "  ").substr(0, 2));
    const Effect got = decision.effect == menu::ControlEffect::Hide      ? Effect::Hide
                       : decision.effect == menu::ControlEffect::Disable ? Effect::Disable
                                                                         : Effect::None;
    EXPECT_EQ(got, expected[i]);
    EXPECT_EQ(opened.at(kFields[i]), expected[i]);
  }
  // Still five names: deciding again must not add the controls to the queue a second time.
  EXPECT_EQ(ControlQueue(menu), std::vector<std::string>(std::begin(kNames), std::end(kNames)));
}

}  // namespace
}  // namespace kw::testing
