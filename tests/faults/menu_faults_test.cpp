// The menu when the outside fails it: a procedure whose thread cannot be started, a
// message box or an outside procedure that answers only after a long wait, and sibling
// code that calls back into the module while the menu runs. The menu must go on as it
// would have, silently where it is silent, and every call of it must return.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "menu/menu_window.hpp"
#include "menu/tree_app.hpp"
#include "menu_driver.hpp"
#include "module/module_frame.hpp"
#include "runtime/codes.hpp"
#include "runtime/window.hpp"
#include "usercontext/globals.hpp"

namespace kw::testing {
namespace {

using namespace std::chrono_literals;
using menu::MenuField;
using Clock = std::chrono::steady_clock;

constexpr std::int32_t kAltF12 = static_cast<std::int32_t>(KeyCode::AltF12);

// A view whose message boxes are answered only after a long wait, with Yes.
class SlowView final : public WindowObserver {
 public:
  Button AskMessageBox(const MessageBoxRequest&) override {
    std::this_thread::sleep_for(1500ms);
    return Button::Yes;
  }
};

std::size_t NotificationsWithCode(const std::vector<NotifyRecord>& records, std::int32_t code) {
  std::size_t n = 0;
  for (const auto& r : records) n += r.code == code ? 1 : 0;
  return n;
}

class MenuFaultsTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    GLO::BODEGA.Set("01");
    QOR::OCULTAARBOL.Set("1");
  }
};

// A start that yields no thread: the menu stays, tells nobody, and the next start works.
TEST_F(MenuFaultsTest, ThreadThatCannotStartIsSilentAndTheMenuGoesOn) {
  usercontext::StandInAnswers answers;
  answers.startFails = {"KWOC1:BRWMVI", "VHCSG:BRWBAT"};
  menu.SetAnswers(answers);
  menu.Open();
  menu.TakeHostNotifications();

  menu.AcceptNode(menu.RowOf("Movimiento de Inventarios"));
  EXPECT_EQ(menu.Locals().THREAD, 0);
  EXPECT_FALSE(menu.Hidden());
  menu.Accept(MenuField::Button1);  // VHCSG:BRWBAT, which fails too
  EXPECT_TRUE(menu.Messages().empty());
  EXPECT_FALSE(menu.Hidden());
  EXPECT_EQ(NotificationsWithCode(menu.TakeHostNotifications(), 2), 0u);
  ASSERT_EQ(menu.Starts().size(), 2u);

  // A procedure that does start hides the menu and tells the host, as always.
  const auto starts = menu.Starts().size();
  menu.AcceptNode(menu.RowOf("Cotizaciones"));
  ASSERT_EQ(menu.Starts().size(), starts + 1);
  EXPECT_NE(menu.Locals().THREAD, 0);
  EXPECT_TRUE(menu.Hidden());
  EXPECT_EQ(NotificationsWithCode(menu.TakeHostNotifications(), 2), 1u);
  menu.PostWindowEvent(EventCode::ShowAgain);
  EXPECT_FALSE(menu.Hidden());
  menu.Close();
  EXPECT_TRUE(menu.WaitEnded());
}

// A message box answered after a long wait: what the user and other threads did in the
// meantime waits its turn and is handled after it, in order, and nothing is lost.
TEST_F(MenuFaultsTest, SlowMessageBoxHoldsTheMenuAndLosesNothing) {
  SetViewFactory([](const Window&) { return std::make_unique<SlowView>(); });
  GLO::BODEGA.Set("");
  const auto thread = menu.Open();
  const auto row = menu.RowOf("Movimiento de Inventarios");

  EXPECT_TRUE(threads::Post(thread, UserAction{user::SelectRow{+MenuField::List1, row}}));
  const auto start = Clock::now();
  // No warehouse: the warning, answered slowly.
  EXPECT_TRUE(threads::Post(thread, UserAction{user::Accept{+MenuField::List1}}));
  std::this_thread::sleep_for(100ms);
  // Meanwhile: another thread hides nothing, brings back nothing, the user goes on.
  EXPECT_TRUE(threads::Post(thread, PostedEvent{EventCode::ShowAgain}));
  EXPECT_TRUE(threads::Post(thread, UserAction{user::Accept{+MenuField::Button7}}));
  ASSERT_TRUE(menu.Settle());
  EXPECT_GE(Clock::now() - start, 1400ms);

  ASSERT_EQ(menu.Messages().size(), 1u);
  EXPECT_EQ(menu.Messages()[0].request.text, "Debe Seleccionar una Bodega");
  EXPECT_TRUE(menu.Starts().empty());
  for (const auto level : menu.Levels()) EXPECT_GT(level, 0) << "Expand all was lost";
  EXPECT_EQ(menu.Selected(), row);
  menu.Close();
  EXPECT_TRUE(menu.WaitEnded());
}

// The security definition takes long to come back; a close that arrives meanwhile is
// handled after it, and the menu's call returns.
TEST_F(MenuFaultsTest, SlowSecurityDefinitionThenCloseReturns) {
  usercontext::StandInAnswers answers;
  answers.onQOR045 = [] { std::this_thread::sleep_for(1500ms); };
  menu.SetAnswers(answers);
  const auto thread = menu.Open();
  menu.QueueAnswer(static_cast<std::int32_t>(Button::Yes));
  const auto start = Clock::now();
  EXPECT_TRUE(threads::Post(thread, UserAction{user::PressKey{kAltF12}}));
  std::this_thread::sleep_for(100ms);
  EXPECT_TRUE(threads::Post(thread, UserAction{user::Close{}}));
  ASSERT_TRUE(menu.WaitEnded());
  EXPECT_GE(Clock::now() - start, 1400ms);
  EXPECT_EQ(menu.Siblings().CallsOf("QOR045").size(), 1u);
}

// Sibling code that calls the module's entry points again while the menu runs: INIT and
// KILL from inside the security definition, on the menu's thread, and the menu opened
// again from inside it and from a started procedure on its own thread.
TEST_F(MenuFaultsTest, SiblingsCallingBackIntoTheModule) {
  std::atomic<int> nestedReturned{0};
  std::atomic<int> startedReturned{0};
  std::atomic<ThreadNumber> menuThread{0};
  usercontext::StandInAnswers answers;
  answers.onQOR045 = [&] {
    KWOMD::INIT(nullptr, nullptr);
    KWOMD::INIT(nullptr, nullptr);  // a second call does nothing
    // A menu inside the menu, on the same thread: it takes the next events, the close
    // posted for it included, and returns into the security definition.
    EXPECT_TRUE(threads::Post(threads::Current(), UserAction{user::Close{}}));
    KWOMD::TREEAPP();
    nestedReturned.fetch_add(1);
    KWOMD::KILL();
    KWOMD::KILL();
  };
  answers.procedure = [&](const std::string& name, const std::optional<std::string>&) {
    if (name != "KWOC1:BRWMVI") return;
    // A started procedure that opens the menu on its own thread, and closes it.
    EXPECT_TRUE(threads::Post(threads::Current(), UserAction{user::Close{}}));
    KWOMD::TREEAPP();
    startedReturned.fetch_add(1);
  };
  menu.SetAnswers(answers);
  menuThread = menu.Open();
  const auto movimiento = menu.RowOf("Movimiento de Inventarios");
  ASSERT_NE(movimiento, 0);

  menu.QueueAnswer(static_cast<std::int32_t>(Button::Yes));
  menu.PressKey(kAltF12);
  ASSERT_TRUE(menu.Settle());
  EXPECT_EQ(nestedReturned.load(), 1);
  EXPECT_EQ(menu.Siblings().CallsOf("WX55:INIT").size(), 1u);
  EXPECT_EQ(menu.Siblings().CallsOf("WX55:KILL").size(), 1u);
  EXPECT_EQ(menu.Siblings().CallsOf("O_VERIFI").size(), 3u);  // two opens and QOR045's right

  // The outer menu still works after the inner one closed on its thread: it launches,
  // sets the title through the thread's current window, and closes.
  QOR::OCULTAARBOL.Set("0");
  menu.ClearRecords();
  menu.AcceptNode(movimiento);
  const auto until = Clock::now() + 10s;
  while (startedReturned.load() == 0 && Clock::now() < until) std::this_thread::sleep_for(5ms);
  EXPECT_EQ(startedReturned.load(), 1);
  bool titled = false;
  for (const auto& p : menu.PropertiesOf(PropertyCode::Text)) {
    if (p.thread == menuThread.load() && p.ref == WindowRef::Current &&
        AsText(p.value) == "Sistema de Inventarios - Bodega 01") {
      titled = true;
    }
  }
  EXPECT_TRUE(titled);
  EXPECT_TRUE(threads::Exists(menuThread.load()));
  menu.Close();
  EXPECT_TRUE(menu.WaitEnded());
}

}  // namespace
}  // namespace kw::testing
