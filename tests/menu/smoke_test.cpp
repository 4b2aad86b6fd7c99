#include <gtest/gtest.h>

#include "menu_driver.hpp"

namespace kw::testing {
namespace {

// The menu opens on a thread of its own, settles, and closes when the user closes it.
TEST_F(MenuTest, OpenAndClose) {
  menu.Open();
  ASSERT_TRUE(menu.HasData());
  EXPECT_EQ(menu.ViewsOpened(), 1u);
  menu.Close();
  EXPECT_FALSE(menu.Running());
  EXPECT_EQ(menu.Siblings().CallsOf("O_VERIFI").size(), 1u);
}

}  // namespace
}  // namespace kw::testing
