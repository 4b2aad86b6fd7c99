// What each control and window event of the open menu does: the buttons, accepting and
// selecting in the tree list, the text list, and the two events with which other
// threads bring a hidden menu back.
#include <gtest/gtest.h>

#include "menu_driver.hpp"
#include "usercontext/globals.hpp"

namespace kw::testing {
namespace {

using menu::MenuField;
using usercontext::StandInAnswers;

// Drives the open menu through the shared driver and checks what it did from the driver's records:
// starts, messages, property writes, host notifications and return codes. A test first sets the
// globals it depends on and then calls Open, which installs the prepared answers before the menu
// opens and drops what opening itself recorded. Events follow, and the checks read the records and
// the menu's locals. The two loops close the menu at the end of a pass, because the next pass
// opens it again on the same driver.
class MenuEvents : public MenuTest {
 protected:
  void Open(StandInAnswers answers = {}) {
    menu.SetAnswers(std::move(answers));
    menu.Open();
    // Opening leaves records of its own, such as the title it sets, so dropping them here lets the
    // tests count from zero.
    menu.ClearRecords();
    menu.TakeHostNotifications();
  }
  // Writes the local directly, so a test can fix the last started thread without launching
  // anything.
  void SetThread(std::int32_t thread) {
    menu.Inspect([thread](tree::ProcedureData& d, WindowManager&) { d.loc.THREAD = thread; });
  }
  // Keeps the last match, since an operation may return several times. The result stays -1 when
  // the operation has not returned since the records were cleared, which a test can tell apart
  // from a return of 0.
  std::int32_t LastReturn(std::string_view operation) {
    std::int32_t result = -1;
    for (const auto& r : menu.Returns()) {
      if (r.operation == operation) result = r.result;
    }
    return result;
  }
  // Keeps the writes to field 0, the window itself, in the order they were made; writes to
  // controls are left out.
  std::vector<std::pair<PropertyCode, std::int32_t>> WindowSets() {
    std::vector<std::pair<PropertyCode, std::int32_t>> out;
    for (const auto& p : menu.Properties()) {
      if (p.field == 0) out.emplace_back(p.code, AsNumber(p.value));
    }
    return out;
  }
};

TEST_F(MenuEvents, Button1StartsTheUserProcessesAndNothingElse) {
  // With this setting a start from the tree hides the menu, so the check that it is still visible
  // shows that Button1 does not follow it.
  QOR::OCULTAARBOL.Set("1");
  Open();  // no warehouse chosen
  // A marker value: finding 77 again afterwards shows that Button1 does not store the thread it
  // starts.
  SetThread(77);
  menu.Type("abc");
  menu.Accept(MenuField::Button1);
  const auto starts = menu.Starts();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].name, "VHCSG:BRWBAT");
  EXPECT_EQ(starts[0].stack, 25000);
  EXPECT_EQ(starts[0].argument, std::nullopt);
  const auto loc = menu.Locals();
  EXPECT_EQ(loc.THREAD, 77);
  EXPECT_EQ(loc.FIND.Str(), "abc");  // Update ran first
  EXPECT_FALSE(menu.Hidden());
  EXPECT_TRUE(menu.Messages().empty());
  EXPECT_TRUE(menu.TakeHostNotifications().empty());
  EXPECT_EQ(LastReturn("TakeAccepted"), 0);
}

TEST_F(MenuEvents, Button1WhoseStartFailsReportsNothing) {
  StandInAnswers answers;
  answers.startFails.insert("VHCSG:BRWBAT");
  Open(answers);
  menu.Accept(MenuField::Button1);
  // The failed attempt is still recorded as a start, so the count is 1 although nothing runs.
  EXPECT_EQ(menu.Starts().size(), 1u);
  EXPECT_TRUE(menu.Messages().empty());
  EXPECT_EQ(menu.Locals().THREAD, 0);
}

TEST_F(MenuEvents, Button4HidesAndTellsTheHostTheLastThread) {
  // 0 stands for no thread started yet; the host is notified all the same, with 0 as the
  // parameter.
  for (const std::int32_t thread : {0, 41}) {
    SCOPED_TRACE(thread);
    Open();
    SetThread(thread);
    menu.Type("typed");
    menu.Accept(MenuField::Button4);
    EXPECT_TRUE(menu.Hidden());
    EXPECT_EQ(menu.Locals().FIND.Str(), "typed");
    const auto notes = menu.TakeHostNotifications();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].from, menu.Thread());
    EXPECT_EQ(notes[0].code, 2);
    EXPECT_EQ(notes[0].param, thread);
    menu.Close();
  }
}

TEST_F(MenuEvents, Button4AfterALaunchSendsTheStartedThread) {
  // With a warehouse set the launch goes through, so THREAD holds a real thread.
  GLO::BODEGA.Set("01");
  Open();
  menu.AcceptNode(menu.RowOf("Movimiento de Inventarios"));
  const auto started = menu.Locals().THREAD;
  ASSERT_NE(started, 0);
  menu.Accept(MenuField::Button4);
  const auto notes = menu.TakeHostNotifications();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].param, started);
}

TEST_F(MenuEvents, AcceptingTheTreeWithNoRowChosenEndsEarly) {
  Open();  // no warehouse: a launch would warn
  menu.Accept(MenuField::List1);
  EXPECT_EQ(LastReturn("TakeAccepted"), 5);
  EXPECT_TRUE(menu.Messages().empty());
  EXPECT_TRUE(menu.Starts().empty());
  EXPECT_EQ(menu.Locals().CHOICE, 0);

  // The same control with a row chosen takes the full path: it returns 0 instead of 5 and stores
  // the row in CHOICE.
  menu.AcceptNode(3);
  EXPECT_EQ(LastReturn("TakeAccepted"), 0);
  EXPECT_EQ(menu.Locals().CHOICE, 3);
  EXPECT_EQ(menu.Messages().size(), 1u);  // the warehouse warning of a real launch
}

TEST_F(MenuEvents, ASelectionOfARowTheTreeDoesNotHoldChangesNothing) {
  Open();
  menu.SelectRow(+MenuField::List1, 5);
  // Rows count from 1 and the vector from 0, so row 5 is element 4.
  const auto fifth = menu.Nodes()[4].TEXTO.Str();
  EXPECT_EQ(menu.Locals().FIND.Str(), fifth);
  menu.SelectRow(+MenuField::List1, 999);  // the window refuses it: no event reaches the menu
  const auto loc = menu.Locals();
  EXPECT_EQ(loc.ROW, 5);
  EXPECT_EQ(loc.FIND.Str(), fifth);
  EXPECT_EQ(menu.Selected(), 5);
}

TEST_F(MenuEvents, ASelectionInTheTextListChangesNothing) {
  Open();
  const auto before = menu.Locals();
  menu.SelectRow(+MenuField::List2, 3);
  const auto after = menu.Locals();
  EXPECT_EQ(after.ROW, before.ROW);
  EXPECT_TRUE(after.FIND.IsBlank());
  EXPECT_EQ(menu.Selected(), 0);
  // A return of 0 rather than -1 shows that the menu did take the event and chose to do nothing.
  EXPECT_EQ(LastReturn("TakeNewSelection"), 0);
}

TEST_F(MenuEvents, OtherControlsDoNothing) {
  Open();
  const auto levels = menu.Levels();
  menu.Tick(true);
  menu.Accept(+MenuField::Sheet1);
  EXPECT_EQ(menu.Levels(), levels);
  EXPECT_TRUE(menu.Starts().empty());
  EXPECT_TRUE(menu.Messages().empty());
  EXPECT_FALSE(menu.Hidden());
}

TEST_F(MenuEvents, ShowAgain) {
  Open();
  // On a visible menu the event must leave it visible.
  menu.PostWindowEvent(EventCode::ShowAgain);
  EXPECT_FALSE(menu.Hidden());
  menu.Accept(MenuField::Button4);
  ASSERT_TRUE(menu.Hidden());
  menu.PostWindowEvent(EventCode::ShowAgain);
  EXPECT_FALSE(menu.Hidden());
  EXPECT_EQ(LastReturn("TakeWindowEvent"), 0);
}

TEST_F(MenuEvents, BringBackWithTheFlagClearDoesNothing) {
  Open();
  menu.Accept(MenuField::Button4);
  // Drops what hiding recorded, so that any window write found below comes from BringBack.
  menu.ClearRecords();
  menu.PostWindowEvent(EventCode::BringBack);
  EXPECT_TRUE(WindowSets().empty());
  EXPECT_TRUE(menu.Hidden());
}

TEST_F(MenuEvents, BringBackWithTheFlagSet) {
  using P = std::pair<PropertyCode, std::int32_t>;
  for (const bool hidden : {false, true}) {
    SCOPED_TRACE(hidden);
    Open();
    if (hidden) menu.Accept(MenuField::Button4);
    GLO::QVARIA.WriteInt32(GLO::kBringBackOffset, 1);
    menu.ClearRecords();
    menu.PostWindowEvent(EventCode::BringBack);
    // clang-format off
    const std::vector<P> shown = {{PropertyCode::P31303, 19}, {PropertyCode::P31304, 16},
                                  {PropertyCode::P31303, 19}, {PropertyCode::P31304, 16},
                                  {PropertyCode::P31895, 1}};
    // The visible case makes five writes. The hidden one makes eight: after the first 19 and 16
    // come 17, 1 and Hide 0, then the remaining three as before. The vectors are compared whole,
    // so the order counts too.
    const std::vector<P> wasHidden = {{PropertyCode::P31303, 19}, {PropertyCode::P31304, 16},
                                      {PropertyCode::P31303, 17}, {PropertyCode::P31304, 1},
                                      {PropertyCode::Hide, 0},    {PropertyCode::P31303, 19},
                                      {PropertyCode::P31304, 16}, {PropertyCode::P31895, 1}};
    // clang-format on
    EXPECT_EQ(WindowSets(), hidden ? wasHidden : shown);
    EXPECT_FALSE(menu.Hidden());
    // The last write wins: 19 and 16 remain even in the hidden case, where 17 and 1 were set in
    // between.
    EXPECT_EQ(menu.WindowNumber(0, PropertyCode::P31303), 19);
    EXPECT_EQ(menu.WindowNumber(0, PropertyCode::P31304), 16);
    EXPECT_EQ(menu.WindowNumber(0, PropertyCode::P31895), 1);
    EXPECT_EQ(GLO::QVARIA.ReadInt32(GLO::kBringBackOffset), 1);  // the flag is not the menu's to clear
    EXPECT_EQ(LastReturn("TakeWindowEvent"), 0);
    // The menu leaves the flag at 1, so the test itself puts it back before the next pass.
    GLO::QVARIA.WriteInt32(GLO::kBringBackOffset, 0);
    menu.Close();
  }
}

// A start that hides the menu leaves it deaf to its controls until another thread brings
// it back: a second double-click already queued, one made later, and an accept that
// another thread posts all start nothing. Keys and closing still work.
TEST_F(MenuEvents, AHiddenMenuStartsNothingUntilItIsShownAgain) {
  QOR::OCULTAARBOL.Set("1");
  GLO::BODEGA.Set("01");
  Open();
  const std::int32_t row = menu.RowOf("Movimiento de Inventarios");
  menu.SelectRow(+MenuField::List1, row);
  const Event doubleClick = user::Accept{+MenuField::List1};
  // Both accepts are posted before Settle waits, so the second is meant to be queued already when
  // the first one hides the menu.
  ASSERT_TRUE(threads::Post(menu.Thread(), doubleClick));
  ASSERT_TRUE(threads::Post(menu.Thread(), doubleClick));
  ASSERT_TRUE(menu.Settle());
  ASSERT_EQ(menu.Starts().size(), 1u);
  ASSERT_TRUE(menu.Hidden());

  menu.Accept(MenuField::List1);
  menu.SelectRow(+MenuField::List1, 1);
  menu.Accept(MenuField::Button7);
  menu.Post(PostedEvent{EventCode::Accepted, +MenuField::List1});
  menu.Post(PostedEvent{EventCode::Accepted, +MenuField::Button4, /*fromOutside=*/false});
  EXPECT_EQ(menu.Starts().size(), 1u);
  // Selecting row 1 while hidden had no effect either.
  EXPECT_EQ(menu.Selected(), row);
  // Button4 notifies the host when it hides the menu, so a second notification here would mean its
  // posted accept had been taken.
  EXPECT_EQ(menu.TakeHostNotifications().size(), 1u);  // the hide after the start, nothing more

  menu.PressKey(static_cast<std::int32_t>(KeyCode::AltF11));
  EXPECT_EQ(menu.Siblings().Calls().back().op, "O_TRAERTF");

  menu.PostWindowEvent(EventCode::ShowAgain);
  ASSERT_FALSE(menu.Hidden());
  // The row is still selected, so the accept that was ignored while hidden now makes the second
  // start and hides the menu again.
  menu.Accept(MenuField::List1);
  EXPECT_EQ(menu.Starts().size(), 2u);
  EXPECT_TRUE(menu.Hidden());
  // The menu is hidden at this point, so this checks that closing ends its thread without showing
  // it first.
  menu.Close();
  EXPECT_TRUE(menu.WaitEnded());
}

TEST_F(MenuEvents, AKeyThatIsNoAlertKeyRaisesNothing) {
  Open();
  menu.PressKey(1148);
  menu.PressKey(static_cast<std::int32_t>(KeyCode::Enter));
  EXPECT_TRUE(menu.Messages().empty());
  EXPECT_TRUE(menu.Siblings().Calls().empty());
  // No window event was taken at all since Open cleared the records, hence -1 and not 0.
  EXPECT_EQ(LastReturn("TakeWindowEvent"), -1);
}

}  // namespace
}  // namespace kw::testing
