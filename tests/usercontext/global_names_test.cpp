#include "usercontext/global_names.hpp"

#include <gtest/gtest.h>

#include <string>

#include "usercontext/globals.hpp"

namespace kw::usercontext {
namespace {

// Every text global takes a value by name, gives it back clipped, and cuts what does not
// fit to the width the table gives; the numbers likewise by their kind.
TEST(GlobalNames, EveryGlobalReadsBackWhatWasWrittenByName) {
  for (const auto& g : GlobalNames()) {
    SCOPED_TRACE(std::string(g.name));
    ASSERT_EQ(FindGlobal(g.name), &g);
    if (g.kind == GlobalKind::Text) {
      const std::string longer(g.width + 3, 'x');
      ASSERT_TRUE(SetGlobalText(g.name, longer));
      EXPECT_EQ(GlobalText(g.name), std::string(g.width, 'x'));
      ASSERT_TRUE(SetGlobalText(g.name, "ab  "));
      EXPECT_EQ(GlobalText(g.name), g.width == 1 ? "a" : "ab");
      EXPECT_FALSE(SetGlobalNumber(g.name, 1));
      SetGlobalText(g.name, "");
    } else {
      const std::int64_t value = g.kind == GlobalKind::Byte ? 200 : -7;
      ASSERT_TRUE(SetGlobalNumber(g.name, value));
      EXPECT_EQ(GlobalNumber(g.name), value);
      EXPECT_FALSE(GlobalText(g.name).has_value());
      SetGlobalNumber(g.name, 0);
    }
  }
}

TEST(GlobalNames, WidthsAreThoseOfTheGlobals) {
  EXPECT_EQ(FindGlobal("QOR:PASO")->width, 1u);
  EXPECT_EQ(FindGlobal("QOR:GRUPO")->width, 4u);
  EXPECT_EQ(FindGlobal("QOR:APLICACION")->width, 12u);
  EXPECT_EQ(FindGlobal("QOR:PROCESO")->width, 25u);
  EXPECT_EQ(FindGlobal("GLO:FILTRADO")->width, 10039u);
  EXPECT_EQ(FindGlobal("GlobalRequest"), nullptr);
  EXPECT_FALSE(SetGlobalText("QOR:NADA", "x"));
}

// Clearing leaves every global as before any module set one, the password included.
TEST(GlobalNames, ClearingBlanksEveryGlobal) {
  for (const auto& g : GlobalNames()) {
    if (g.kind == GlobalKind::Text) {
      g.setText("x");
    } else {
      g.setNumber(9);
    }
  }
  ClearGlobals();
  for (const auto& g : GlobalNames()) {
    SCOPED_TRACE(std::string(g.name));
    if (g.kind == GlobalKind::Text) {
      EXPECT_EQ(g.text(), "");
    } else {
      EXPECT_EQ(g.number(), 0);
    }
  }
  EXPECT_TRUE(FindGlobal("QOR:PASSWORD")->secret);
}

TEST(GlobalNames, TheBringBackFlagIsTheNumberAtItsOffset) {
  SetGlobalNumber("GLO:QVARIA@317", 5);
  EXPECT_EQ(GLO::QVARIA.ReadInt32(GLO::kBringBackOffset), 5);
  SetGlobalNumber("GLO:QVARIA@317", 0);
}

}  // namespace
}  // namespace kw::usercontext
