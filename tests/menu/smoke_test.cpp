#include <gtest/gtest.h>

#include <chrono>

#include "menu/tree_app.hpp"
#include "module/module_frame.hpp"
#include "usercontext/globals.hpp"
#include "usercontext/recording_siblings.hpp"

// The menu opens on a thread of its own, settles, and closes when the user closes it.
TEST(Smoke, OpenAndClose) {
  using namespace kw;
  module::ModuleStart();
  usercontext::RecordingSiblings siblings;
  usercontext::InstallSiblings(&siblings);
  const auto t = threads::Start([](const std::optional<std::string>&) { KWOMD::TREEAPP(); }, 1 << 20);
  ASSERT_NE(t, 0);
  ASSERT_TRUE(threads::WaitIdle(t, std::chrono::seconds(5)));
  Event close;
  close.action = UserAction::Close;
  threads::Post(t, close);
  ASSERT_TRUE(threads::WaitEnded(t, std::chrono::seconds(5)));
  EXPECT_EQ(siblings.CallsOf("O_VERIFI").size(), 1u);
  usercontext::InstallSiblings(nullptr);
  module::ModuleEnd();
}
