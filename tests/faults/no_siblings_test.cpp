// A host that forgets to install the sibling modules gets a refused menu and one line on
// standard error, never a menu with every right granted.
#include <gtest/gtest.h>

#include <chrono>
#include <utility>

#include "driver/answering_view.hpp"
#include "driver/headless_hooks.hpp"
#include "driver/open_menus.hpp"
#include "menu/control_security.hpp"
#include "runtime/threads.hpp"
#include "usercontext/siblings.hpp"

namespace kw {
namespace {

using namespace std::chrono_literals;

TEST(NoSiblings, EveryAnswerIsTheMostRestrictiveAndSaidOnceOnStderr) {
  // Set explicitly, so the answers below do not depend on what an earlier test in this process
  // installed.
  usercontext::InstallSiblings(nullptr);
  ::testing::internal::CaptureStderr();
  auto& none = usercontext::Outside();
  EXPECT_EQ(none.O_VERIFI("JOSE", "INVENTARIOS", "Kwomd:TreeApp"), 0);
  EXPECT_EQ(menu::MenuRight(), 0);
  EXPECT_EQ(menu::RightsMode(), "1");
  // Up to two characters are compared, so only an answer of exactly "1" passes: "10" would give
  // "10" and fail.
  EXPECT_EQ(none.LEERSCC("INVENTARIOS", "Kwomd:TreeApp", "?Button1", "ADMI").substr(0, 2), "1");
  EXPECT_EQ(none.Start("KWOC1:BRWMVI", 25000), 0);
  // Asked for once more inside the capture: a warning repeated on each call would make the text
  // below differ.
  usercontext::Outside();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "kwomd: no sibling modules are installed: every right is refused and the menu does not open\n");
}

TEST(NoSiblings, TheMenuIsRefusedAndOpensNoWindow) {
  threads::AdoptMainThread();
  // Outlives the hooks, whose views come from it, so the count can still be read after they are
  // gone.
  driver::AnswerQueue answers;
  {
    driver::Hooks installed;
    installed.views = answers.Views();
    driver::HeadlessHooks hooks(std::move(installed));
    const ThreadNumber menu = driver::StartMenu(0);
    // The thread does start; the refusal shows in its ending by itself, with no close posted,
    // before the wait runs out.
    ASSERT_NE(menu, 0);
    EXPECT_TRUE(threads::WaitEnded(menu, 10s)) << "the menu opened";
    driver::TakeQueued();
  }
  EXPECT_EQ(answers.ViewsMade(), 0u);
}

}  // namespace
}  // namespace kw
