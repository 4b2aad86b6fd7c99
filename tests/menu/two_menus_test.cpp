// Two menus open on two threads at once, each with its own data, window and window
// manager; and what one call of the menu leaves behind once its window has closed.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "menu_driver.hpp"
#include "runtime/window.hpp"
#include "usercontext/globals.hpp"

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with a macro, Clang through __has_feature. The inner test
// stands on a line of its own because a compiler without __has_feature could not parse it.
#define KWOMD_TEST_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KWOMD_TEST_LSAN 1
#endif
#endif
#if defined(KWOMD_TEST_LSAN)
#include <sanitizer/lsan_interface.h>
#endif

namespace kw::testing {
namespace {

using menu::MenuField;
using usercontext::StandInAnswers;

// Open leaves the driver on the newest menu, b, and Use switches between them. Work done in a is
// checked against b first; then the launch from b, which hides its window, is checked against a.
TEST_F(MenuTest, TwoMenusDoNotDisturbEachOther) {
  GLO::BODEGA.Set("01");
  QOR::OCULTAARBOL.Set("1");
  const auto a = menu.Open();
  const auto b = menu.Open();
  ASSERT_NE(a, b);
  const auto collapsed = menu.Levels();  // b's

  menu.Use(a);
  menu.Accept(MenuField::Button7);
  menu.Find("cotiza");
  menu.Use(b);
  EXPECT_EQ(menu.Levels(), collapsed);
  EXPECT_EQ(menu.Selected(), 0);
  EXPECT_TRUE(menu.Locals().FIND.IsBlank());

  menu.AcceptNode(menu.RowOf("Movimiento de Inventarios"));
  const auto startedByB = menu.Locals().THREAD;
  ASSERT_NE(startedByB, 0);
  EXPECT_TRUE(menu.Hidden());
  EXPECT_EQ(menu.WindowText(0, PropertyCode::Text), "Sistema de Inventarios - Bodega 01");

  menu.Use(a);
  EXPECT_FALSE(menu.Hidden());
  EXPECT_EQ(menu.WindowText(0, PropertyCode::Text), "Inventarios");  // the title went to b's window only
  EXPECT_EQ(menu.Locals().THREAD, 0);
  EXPECT_EQ(menu.Locals().FIND.Str(), "Cotizaciones");

  std::vector<NotifyRecord> hidden;
  for (const auto& n : menu.TakeHostNotifications()) {
    if (n.code == 2) hidden.push_back(n);
  }
  ASSERT_EQ(hidden.size(), 1u);
  EXPECT_EQ(hidden[0].from, b);
  // The notification with code 2 carries the launched thread as its parameter, which ties the
  // hiding to the launch from b.
  EXPECT_EQ(hidden[0].param, startedByB);

  menu.Use(b);
  menu.PostWindowEvent(EventCode::ShowAgain);
  EXPECT_FALSE(menu.Hidden());
  menu.Close();
  menu.Use(a);
  EXPECT_TRUE(menu.Running());
  EXPECT_EQ(menu.Locals().FIND.Str(), "Cotizaciones");
  menu.Close();
}

// Both menus busy at the same moment, while another thread of the application sets the
// bring-back flag and posts to them: the shared globals are read and written whole.
TEST_F(MenuTest, TwoBusyMenusAndAForeignThread) {
  GLO::BODEGA.Set("01");
  const ThreadNumber menus[] = {menu.Open(), menu.Open()};
  std::int32_t generales = 0;
  menu.Use(menus[0]);
  // Both trees are built from the same answers, so a row looked up in one menu holds for the
  // other.
  generales = menu.RowOf("Generales");

  std::atomic<bool> stop{false};
  std::thread foreign([&] {
    // The flag and the event change together: odd rounds set 1 and post BringBack, even ones set 0
    // and post ShowAgain. Nothing waits for the menus between rounds.
    for (int i = 0; !stop.load(); ++i) {
      GLO::QVARIA.WriteInt32(GLO::kBringBackOffset, i % 2);
      const PostedEvent e{i % 2 ? EventCode::BringBack : EventCode::ShowAgain};
      for (const auto t : menus) EXPECT_TRUE(threads::Post(t, e));
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  for (int round = 0; round < 20; ++round) {
    for (const auto t : menus) {
      for (const std::int32_t row : {generales, generales + 1, generales + 2}) {
        EXPECT_TRUE(threads::Post(t, UserAction{user::SelectRow{+MenuField::List1, row}}));
        EXPECT_TRUE(threads::Post(t, UserAction{user::Accept{+MenuField::List1}}));
      }
    }
  }
  stop = true;
  // Joined before Settle, so that this thread posts no further event while the menus work off
  // their queues.
  foreign.join();
  for (const auto t : menus) {
    menu.Use(t);
    ASSERT_TRUE(menu.Settle());
    EXPECT_FALSE(menu.Hidden());
  }
  // Two menus, 20 rounds and three rows give 120 launches, so no accepted row was lost.
  EXPECT_EQ(menu.Starts().size(), 2u * 20u * 3u);
  EXPECT_EQ(GLO::FILTRADO.Clipped(), "T");  // each menu's last launch was "Por Transacciones"
  for (const auto t : menus) {
    menu.Use(t);
    menu.Close();
  }
}

TEST_F(MenuTest, OneCallLeavesNothingBehind) {
  StandInAnswers answers;
  answers.spr = "1";
  answers.vsv = "1";
  menu.SetAnswers(answers);
  GLO::BODEGA.Set("01");
  const auto runningBefore = threads::RunningCount();
  Window* const currentBefore = CurrentWindow();

  const auto thread = menu.Open();
  menu.Accept(MenuField::Button7);
  menu.Find("cotiza");
  menu.ChooseText("Tablas de Referencia");
  menu.AcceptNode(menu.RowOf("Movimiento de Inventarios"));
  menu.PressKey(1147);
  menu.Close();

  EXPECT_FALSE(threads::Exists(thread));
  EXPECT_FALSE(menu.HasData());
  EXPECT_EQ(CurrentWindow(), currentBefore);
  // The launched procedures have threads of their own that can outlive the menu, so their ends are
  // awaited before the running count is compared with the one taken at the start.
  for (const auto& s : menu.Starts()) ASSERT_TRUE(threads::WaitEnded(s.thread, MenuDriver::kWait));
  EXPECT_EQ(threads::RunningCount(), runningBefore);
#if defined(KWOMD_TEST_LSAN)
  // Returns 0 when no leak is found; unlike the check at exit it lets the program go on, so later
  // tests still run.
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

}  // namespace
}  // namespace kw::testing
