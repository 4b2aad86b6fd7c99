// The shared driver itself: the hooks are in force exactly while their object lives, a
// second set at once is refused, a read of a menu runs on its thread while it runs and
// not after, and the answering view takes the queued answers before the safe one.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "driver/answering_view.hpp"
#include "driver/headless_hooks.hpp"
#include "driver/open_menus.hpp"
#include "driver/recording_probe.hpp"
#include "runtime/codes.hpp"
#include "runtime/external_program.hpp"
#include "runtime/message_box.hpp"
#include "usercontext/recording_siblings.hpp"
#include "usercontext/shared_text.hpp"
#include "usercontext/siblings.hpp"

namespace kw::driver {
namespace {

using namespace std::chrono_literals;
constexpr auto kWait = 10s;

TEST(HeadlessHooks, EveryHookIsInForceWhileItsObjectLivesAndNoneAfter) {
  RecordingProbe probe;
  usercontext::RecordingSiblings siblings;
  AnswerQueue answers;
  OpenMenus menus;
  std::vector<std::string> programs;
  std::vector<std::string> writes;
  {
    Hooks hooks;
    hooks.probe = &probe;
    hooks.views = answers.Views();
    hooks.programs = [&](std::string_view line) {
      programs.emplace_back(line);
      return true;
    };
    hooks.globalWrites = [&](std::string_view name, std::string_view value) {
      writes.push_back(std::string(name) + "=" + std::string(value));
    };
    hooks.siblings = &siblings;
    hooks.inspector = menus.Inspector();
    HeadlessHooks installed(std::move(hooks));

    EXPECT_EQ(CurrentProbe(), &probe);
    EXPECT_EQ(&usercontext::Outside(), &siblings);
    EXPECT_TRUE(RunProgram("kwomd-no-such-program x"));
    usercontext::ReportGlobalWrite("QOR:PROCESO", "A");

    // A menu opens with a view of ours and is told to the inspector.
    const ThreadNumber menu = StartMenu(0);
    ASSERT_NE(menu, 0);
    ASSERT_TRUE(threads::WaitIdle(menu, kWait));
    EXPECT_TRUE(menus.Running(menu));
    EXPECT_EQ(answers.ViewsMade(), 1u);
    ASSERT_TRUE(CloseMenu(menu, kWait));
    EXPECT_FALSE(menus.Running(menu));
    EXPECT_TRUE(menus.End(menu).has_value());
    EXPECT_TRUE(WaitForStartedThreads(kWait));

    // Reporting stops first; the rest stays until the end.
    installed.StopReporting();
    EXPECT_EQ(CurrentProbe(), nullptr);
    usercontext::ReportGlobalWrite("QOR:PROCESO", "B");
    EXPECT_EQ(&usercontext::Outside(), &siblings);
  }
  EXPECT_EQ(CurrentProbe(), nullptr);
  EXPECT_NE(&usercontext::Outside(), &siblings);
  EXPECT_FALSE(RunProgram("kwomd-no-such-program-anywhere x"));  // the real runner finds nothing
  usercontext::ReportGlobalWrite("QOR:PROCESO", "C");
  EXPECT_EQ(programs, (std::vector<std::string>{"kwomd-no-such-program x"}));
  // The menu wrote its own name meanwhile; of the test's writes only the first was told.
  const auto told = [&](const char* write) { return std::find(writes.begin(), writes.end(), write) != writes.end(); };
  EXPECT_TRUE(told("QOR:PROCESO=A"));
  EXPECT_FALSE(told("QOR:PROCESO=B"));
  EXPECT_FALSE(told("QOR:PROCESO=C"));
  TakeQueued();
}

TEST(HeadlessHooksDeathTest, ASecondSetWhileOneIsInstalledIsABug) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  HeadlessHooks first(Hooks{});
  EXPECT_DEATH(HeadlessHooks second(Hooks{}), "a second set of hooks");
}

TEST(OpenMenus, AReadRunsOnTheMenusThreadWhileItRunsAndNotAfter) {
  usercontext::RecordingSiblings siblings;
  OpenMenus menus;
  Hooks hooks;
  hooks.siblings = &siblings;
  hooks.inspector = menus.Inspector();
  HeadlessHooks installed(std::move(hooks));

  const ThreadNumber menu = StartMenu(0);
  ASSERT_NE(menu, 0);
  ASSERT_TRUE(threads::WaitIdle(menu, kWait));
  ThreadNumber ranOn = 0;
  std::int32_t nodes = 0;
  EXPECT_EQ(menus.Read(
                menu,
                [&](menu::MenuData& data, WindowManager&) {
                  ranOn = threads::Current();
                  nodes = data.QPRC.Records();
                },
                kWait),
            ReadResult::Done);
  EXPECT_EQ(ranOn, menu);
  EXPECT_GT(nodes, 0);

  ASSERT_TRUE(CloseMenu(menu, kWait));
  bool ran = false;
  EXPECT_EQ(menus.Read(
                menu, [&](menu::MenuData&, WindowManager&) { ran = true; }, kWait),
            ReadResult::NoMenu);
  EXPECT_FALSE(ran);
  EXPECT_TRUE(WaitForStartedThreads(kWait));
  TakeQueued();
}

TEST(AnswerQueue, QueuedAnswersInOrderThenTheSafeOne) {
  constexpr auto kOk = static_cast<std::int32_t>(Button::Ok);
  constexpr auto kYes = static_cast<std::int32_t>(Button::Yes);
  MessageBoxRequest request;
  request.buttons = Button::Yes | Button::No;
  request.defaultButton = kYes;
  AnswerQueue answers(std::vector<std::int32_t>{kYes, kOk});
  answers.Push(kYes);
  EXPECT_EQ(answers.Next(request), Button::Yes);
  EXPECT_EQ(answers.Next(request), Button::Ok);
  EXPECT_EQ(answers.Next(request), Button::Yes);
  EXPECT_EQ(answers.Next(request), Button::No);  // the safe answer, once the queue is empty
  EXPECT_EQ(answers.Next(request), Button::No);
}

}  // namespace
}  // namespace kw::driver
