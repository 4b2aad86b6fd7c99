#include "runtime/window_manager.hpp"

#include <gtest/gtest.h>

#include <iterator>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "runtime/probe.hpp"
#include "test_window.hpp"

namespace kw {
namespace {

using namespace kw::testing;
using namespace std::chrono_literals;

// A procedure's window manager that writes down which operations ran and what they saw.
class TestManager final : public WindowManager {
 public:
  TestManager(TestProcedure& p, std::uint8_t initResult) : p_(p), initResult_(initResult) {}

  std::uint8_t Init() override {
    steps.push_back("Init");
    if (const auto base = WindowManager::Init(); base != 0) return base;
    if (initResult_ != 0) return initResult_;
    Open(*p_.window, nullptr);
    return 0;
  }
  std::uint8_t Kill() override {
    steps.push_back("Kill");
    return WindowManager::Kill();
  }
  std::uint8_t TakeAccepted() override {
    steps.push_back("Accepted " + std::to_string(ManagedWindow()->Accepted()) + " " + p_.name.Str());
    return WindowManager::TakeAccepted();
  }
  std::uint8_t TakeNewSelection() override {
    steps.push_back("NewSelection " + std::to_string(ManagedWindow()->Choice(kList)));
    return WindowManager::TakeNewSelection();
  }
  std::uint8_t TakeNotify(std::int32_t code, std::int32_t thread, std::int32_t parameter) override {
    steps.push_back("Notify " + std::to_string(code) + " " + std::to_string(thread) + " " + std::to_string(parameter));
    return WindowManager::TakeNotify(code, thread, parameter);
  }
  std::uint8_t TakeWindowEvent() override {
    const EventCode code = ManagedWindow()->EventNumber();
    if (code == EventCode::AlertKey) steps.push_back("AlertKey " + std::to_string(ManagedWindow()->Key()));
    if (TakenFromOutside(code)) steps.push_back("Window " + std::to_string(static_cast<std::int32_t>(code)));
    return WindowManager::TakeWindowEvent();
  }

  std::vector<std::string> steps;

 private:
  TestProcedure& p_;
  std::uint8_t initResult_;
};

// What a user does in a session, posted to the window's thread before the manager runs.
void PostSession(ThreadNumber thread) {
  const Event session[] = {
      user::EditText{kName, "Norte"},
      user::Accept{kName},
      user::SelectRow{kList, 2},
      user::PressKey{static_cast<std::int32_t>(KeyCode::AltF12)},
      user::PressKey{static_cast<std::int32_t>(KeyCode::AltF11)},  // not an alert key: no event
      user::Accept{kOk},
      user::Close{},
  };
  for (const auto& e : session) ASSERT_TRUE(threads::Post(thread, e));
}

class WindowManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { DrainQueue(); }
  void TearDown() override { DrainQueue(); }
};

TEST_F(WindowManagerTest, RunTakesTheEventsWhenInitSaysGoOnAndAlwaysEndsWithKill) {
  TestProcedure p;
  p.window->AddAlert(static_cast<std::int32_t>(KeyCode::AltF12));
  TestManager manager(p, 0);
  ASSERT_TRUE(threads::Notify(7, threads::Current(), 9));
  PostSession(threads::Current());

  EXPECT_EQ(manager.Run(), static_cast<std::uint8_t>(Response::Cancelled));
  const std::string self = std::to_string(threads::Current());
  EXPECT_EQ(manager.steps, (std::vector<std::string>{"Init", "Notify 7 " + self + " 9", "Accepted 1 Norte",
                                                     "NewSelection 2", "AlertKey 1147", "Accepted 4 Norte", "Kill"}));
  EXPECT_FALSE(p.window->IsOpen());
  EXPECT_TRUE(DrainQueue().empty());
}

TEST_F(WindowManagerTest, RunTakesNoEventWhenInitRefuses) {
  for (const std::uint8_t refusal : {+Level::NotAllowed, std::uint8_t{1}}) {
    TestProcedure p;
    TestManager manager(p, refusal);
    PostSession(threads::Current());
    manager.Run();
    EXPECT_EQ(manager.steps, (std::vector<std::string>{"Init", "Kill"})) << int{refusal};
    EXPECT_TRUE(p.name.IsBlank());
    EXPECT_EQ(DrainQueue().size(), 7u) << int{refusal};  // everything the user did is still waiting
  }
}

// The user's actions on a hidden or disabled control stop at the window; what the module
// posts to its own controls does not.
TEST_F(WindowManagerTest, RefusedActionsNeverReachTheTakeOperations) {
  TestProcedure p;
  p.window->AddAlert(static_cast<std::int32_t>(KeyCode::AltF12));
  p.window->SetProperty(kOk, PropertyCode::Disable, 1);
  p.window->SetProperty(kList, PropertyCode::Hide, 1);
  TestManager manager(p, 0);
  PostSession(threads::Current());
  manager.Run();
  EXPECT_EQ(manager.steps, (std::vector<std::string>{"Init", "Accepted 1 Norte", "AlertKey 1147", "Kill"}));

  // The module's own event for the disabled button is handled.
  TestProcedure q;
  q.window->SetProperty(kOk, PropertyCode::Disable, 1);
  TestManager second(q, 0);
  EXPECT_TRUE(threads::Post(threads::Current(), PostedEvent{EventCode::Accepted, kOk}));
  EXPECT_TRUE(threads::Post(threads::Current(), user::Close{}));
  second.Run();
  EXPECT_EQ(second.steps, (std::vector<std::string>{"Init", "Accepted 4 ", "Kill"}));
}

// Hears the posted events the window refuses.
class PostRefusals final : public Probe {
 public:
  void PostRefused(const PostedEvent& posted, Refusal why) override {
    std::lock_guard lock(mutex_);
    heard.emplace_back(posted.code, posted.field, why);
  }
  std::vector<std::tuple<EventCode, std::int32_t, Refusal>> Heard() {
    std::lock_guard lock(mutex_);
    return heard;
  }

 private:
  std::mutex mutex_;
  std::vector<std::tuple<EventCode, std::int32_t, Refusal>> heard;
};

// Of what another thread posts, only the events a window takes from outside reach the
// manager; anything else (an accept above all, whatever the poster claims) is refused
// and heard of, and the manager goes on.
TEST_F(WindowManagerTest, AnotherThreadPostsOnlyTheEventsTakenFromOutside) {
  std::vector<std::string> steps;
  const auto t = threads::Start(
      [&](const std::optional<std::string>&) {
        TestProcedure p;
        p.window->AddAlert(static_cast<std::int32_t>(KeyCode::AltF12));
        TestManager manager(p, 0);
        manager.Run();
        steps = manager.steps;
      },
      1 << 20);
  ASSERT_NE(t, 0);
  ASSERT_TRUE(threads::WaitIdle(t, 10s));
  PostRefusals refusals;
  SetProbe(&refusals);
  const PostedEvent refused[] = {
      {EventCode::Accepted, kOk},
      {EventCode::Accepted, kOk, /*fromOutside=*/false},  // claimed, and overwritten by Post
      {EventCode::NewSelection, kList},
      {EventCode::AlertKey, 0},
      {EventCode::CloseWindow, 0},
      {EventCode::Notify, 0},
      {EventCode::Expanded, kList},
      {static_cast<EventCode>(12345), 0},
  };
  for (const auto& e : refused) ASSERT_TRUE(threads::Post(t, e));
  ASSERT_TRUE(threads::Post(t, PostedEvent{EventCode::ShowAgain}));
  ASSERT_TRUE(threads::Post(t, PostedEvent{EventCode::BringBack}));
  ASSERT_TRUE(threads::WaitIdle(t, 10s));
  SetProbe(nullptr);
  EXPECT_TRUE(threads::Post(t, user::Close{}));
  ASSERT_TRUE(threads::WaitEnded(t, 10s));

  EXPECT_EQ(steps, (std::vector<std::string>{"Init", "Window 99999", "Window 1024", "Kill"}));
  const auto heard = refusals.Heard();
  ASSERT_EQ(heard.size(), std::size(refused));
  for (std::size_t i = 0; i < heard.size(); ++i) {
    EXPECT_EQ(heard[i], std::make_tuple(refused[i].code, refused[i].field, Refusal::NotFromOutside)) << i;
  }
}

TEST_F(WindowManagerTest, RunReturnsTheResponseTheProcedureSet) {
  TestProcedure p;
  TestManager manager(p, 0);
  manager.SetResponse(static_cast<std::uint8_t>(Response::Completed));
  EXPECT_TRUE(threads::Post(threads::Current(), user::Close{}));
  EXPECT_EQ(manager.Run(), static_cast<std::uint8_t>(Response::Completed));
}

// The way a view or a test drives a window: the manager runs on a thread of its own and
// everything reaches it as posted events; calls run between its events.
TEST_F(WindowManagerTest, AManagerOnItsOwnThreadIsDrivenByPostedEvents) {
  std::vector<std::string> steps;
  std::string nameSeen;
  const auto t = threads::Start(
      [&](const std::optional<std::string>&) {
        TestProcedure p;
        TestManager manager(p, 0);
        manager.Run();
        steps = manager.steps;
      },
      1 << 20);
  ASSERT_NE(t, 0);
  ASSERT_TRUE(threads::WaitIdle(t, 10s));
  EXPECT_TRUE(threads::Post(t, user::EditText{kName, "Sur"}));
  EXPECT_TRUE(threads::Post(t, user::Accept{kName}));
  ASSERT_TRUE(threads::RunOn(
      t, [&] { nameSeen = CurrentWindow()->State().controls[0].contents; }, 10s));
  EXPECT_TRUE(threads::Post(t, user::Close{}));
  ASSERT_TRUE(threads::WaitEnded(t, 10s));

  EXPECT_EQ(nameSeen, "Sur");
  EXPECT_EQ(steps, (std::vector<std::string>{"Init", "Accepted 1 Sur", "Kill"}));
}

}  // namespace
}  // namespace kw
