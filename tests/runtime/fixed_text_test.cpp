#include "runtime/fixed_text.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>

namespace kw {
namespace {

using namespace std::string_literals;

struct ClipCase {
  std::string in;
  std::string clipped;
};

TEST(FixedText, ClipCutsTrailingBlanksOnly) {
  const std::string b8(8, ' ');
  const ClipCase cases[] = {
      // clang-format off
      {"", ""},           {"   ", ""},         {"a", "a"},         {"a  ", "a"},
      {" a ", " a"},      {"a b ", "a b"},     {"a\t ", "a\t"},    {"\xE1  ", "\xE1"},
      // clang-format on
      // Long runs of blanks, as wide fields have them.
      {b8, ""},
      {b8 + b8 + b8 + "  ", ""},
      {"a" + b8 + b8, "a"},
      {"abcdefgh" + b8, "abcdefgh"},
      {b8 + "x", b8 + "x"},
      {"a" + b8 + b8 + "b" + b8 + " ", "a" + b8 + b8 + "b"},
      {"1234567" + b8 + "\t" + b8, "1234567" + b8 + "\t"},
  };
  for (const auto& c : cases) EXPECT_EQ(Clip(c.in), c.clipped) << '"' << c.in << '"';
  static_assert(Clip("ab   ") == "ab");  // usable in constant expressions too
}

struct WidthCase {
  std::string in;
  std::string text5;   // Text<5>::View()
  std::string ctext5;  // CText<5>::View()
};

TEST(FixedText, AssignmentPadsAndCutsToTheWidth) {
  const WidthCase cases[] = {
      {"", "     ", ""},
      {"ab", "ab   ", "ab"},
      {"abcd", "abcd ", "abcd"},
      {"abcde", "abcde", "abcd"},  // CText<5> holds at most 4 characters
      {"abcdefgh", "abcde", "abcd"},
      {"ab\0cd"s, "ab\0cd"s, "ab"},  // a zero byte ends a C-text, not a text
      {"\0abc"s, "\0abc "s, ""},
      // clang-format off
      {"\xD1" "and\xFA", "\xD1" "and\xFA", "\xD1" "and"},   // Latin-1 bytes are kept as they are
      // clang-format on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    const Text<5> text(c.in);
    EXPECT_EQ(text.View(), c.text5);
    EXPECT_EQ(text.View().size(), 5u);

    const CText<5> ctext(c.in);
    EXPECT_EQ(ctext.View(), c.ctext5);
    EXPECT_EQ(ctext.Size(), c.ctext5.size());
    EXPECT_EQ(std::strlen(ctext.CStr()), c.ctext5.size());
  }
}

TEST(FixedText, ReassigningAShorterValueLeavesNothingOfTheOld) {
  Text<6> text("abcdef");
  text = "xy";
  EXPECT_EQ(text.View(), "xy    ");
  text.Clear();
  EXPECT_TRUE(text.IsBlank());
  EXPECT_EQ(text.View(), "      ");
  text = "abc";
  text = std::string_view{};  // a view with no data at all
  EXPECT_EQ(text.View(), "      ");

  CText<8> ctext("abcdefg");
  ctext = "xy";
  EXPECT_EQ(ctext.View(), "xy");
  for (std::size_t i = 2; i < 8; ++i) EXPECT_EQ(ctext.CStr()[i], '\0') << i;
  ctext.Clear();
  EXPECT_EQ(ctext.Size(), 0u);
  EXPECT_EQ(ctext.First(), '\0');
  ctext = "abc";
  ctext = std::string_view{};
  EXPECT_EQ(ctext.Size(), 0u);
  EXPECT_EQ(ctext.CStr()[0], '\0');
}

struct EqualityCase {
  std::string_view a;
  std::string_view b;
  bool equal;
};

TEST(FixedText, EqualAfterTrailingBlanksAreCutAndCaseCounts) {
  const EqualityCase cases[] = {
      {"ab", "ab", true},   {"ab", "ab   ", true},   {"", "   ", true},      {"ab", "AB", false},
      {"ab", " ab", false}, {"\xED", "\xCD", false}, {"a b", "a  b", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + "|" + std::string(c.b));
    EXPECT_EQ(SameText(c.a, c.b), c.equal);
    EXPECT_EQ(Text<8>(c.a) == Text<4>(c.b), c.equal);
    EXPECT_EQ(Text<8>(c.a) == Text<8>(c.b), c.equal);
    EXPECT_EQ(Text<8>(c.a) == c.b, c.equal);
    EXPECT_EQ(CText<9>(c.a) == CText<5>(c.b), c.equal);
    EXPECT_EQ(CText<9>(c.a) == c.b, c.equal);
  }
}

TEST(FixedText, ComparisonSeesOnlyWhatTheWidthKept) {
  // The cut happens on assignment, so two long values that differ only past the width
  // are the same text.
  EXPECT_TRUE(Text<3>("abcX") == Text<3>("abcY"));
  EXPECT_TRUE(CText<4>("abcX") == "abc");
  EXPECT_FALSE(Text<3>("abc") == "abcd");
}

TEST(FixedText, ClippedAndStrDropTheBlanks) {
  const Text<10> text("Bodega  ");
  EXPECT_EQ(text.Clipped(), "Bodega");
  EXPECT_EQ(text.Str(), "Bodega");
  EXPECT_EQ(text.First(), 'B');
  EXPECT_EQ(text[9], ' ');
  EXPECT_FALSE(text.IsBlank());
  EXPECT_TRUE(CText<4>("   ").IsBlank());
  EXPECT_EQ(CText<6>("ab  ").View(), "ab  ");  // a C-text keeps its blanks; only comparisons cut them
}

}  // namespace
}  // namespace kw
