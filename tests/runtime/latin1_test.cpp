/*
 * Checks the Latin-1 helpers: upper case, comparison of names, and conversion to and from UTF-8.
 * Most tests walk a table of inputs and expected results, and two go through all 256 byte values
 * so that no byte is left out. Where bytes may not be printable, Hex turns them into text for the
 * comparison or the failure message.
 */
#include "runtime/latin1.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kw {
namespace {

using namespace std::string_literals;

// Writes each byte as two hex digits and a blank, so the byte E9 becomes "E9 ".
std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : bytes) {
    // A plain char may be signed, and a byte from 80 up would then give a negative index into the
    // digits.
    const auto u = static_cast<unsigned char>(c);
    out += kDigits[u >> 4];
    out += kDigits[u & 15];
    out += ' ';
  }
  return out;
}

struct UpperCase {
  unsigned char in;
  unsigned char out;
};

TEST(Latin1, UpperCaseOfSmallLettersAndAccentedSmallLetters) {
  // An accented small letter lies 0x20 above its capital, as E1 does above C1. The unchanged ones
  // include bytes where that step would give a wrong character: F7 would become the multiplication
  // sign, and FF would become DF, which is ß.
  const UpperCase cases[] = {
      // clang-format off
      {'a', 'A'},   {'m', 'M'},   {'z', 'Z'},
      {0xE0, 0xC0},  // à
      {0xE1, 0xC1},  // á
      {0xE9, 0xC9},  // é
      {0xED, 0xCD},  // í
      {0xF1, 0xD1},  // ñ
      {0xF3, 0xD3},  // ó
      {0xFA, 0xDA},  // ú
      {0xFC, 0xDC},  // ü
      {0xFE, 0xDE},  // þ
      // No capital in Latin-1, or not a letter: unchanged.
      {0xDF, 0xDF},  // ß
      {0xFF, 0xFF},  // ÿ
      {0xF7, 0xF7},  // ÷ (its neighbour × is not its capital)
      {0xB5, 0xB5},  // µ
      {0xAA, 0xAA},  // ª
      {'`', '`'},   {'{', '{'},   {'@', '@'},   {'1', '1'},   {':', ':'},   {' ', ' '},
      // clang-format on
  };
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<unsigned char>(UpperLatin1(static_cast<char>(c.in))), c.out)
        << Hex({reinterpret_cast<const char*>(&c.in), 1});
  }
}

TEST(Latin1, UpperLeavesEveryCapitalAndEveryOtherByteAlone) {
  // The counter is an int because an unsigned char would wrap to 0 and never reach 256.
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    const char upper = UpperLatin1(c);
    EXPECT_EQ(UpperLatin1(upper), upper) << b;  // upper case is a fixed point
    // ß (DF) and ÿ (FF) fall outside these ranges, so they count as bytes to be left alone. For
    // the small letters this loop checks only that a second call changes nothing; the table above
    // holds samples of their capitals.
    const bool small = (b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE && b != 0xF7);
    if (!small) {
      EXPECT_EQ(upper, c) << b;
    }
  }
  EXPECT_EQ(Upper("Kwoc1:BrwMVI \xED\xF1"), "KWOC1:BRWMVI \xCD\xD1");
  EXPECT_EQ(UpperClipped("Adm010   "), "ADM010");
  // Only trailing blanks are cut; the two in front stay and make a different name.
  EXPECT_EQ(UpperClipped("  x "), "  X");
}

struct NameCase {
  std::string_view a;
  std::string_view b;
  bool same;
};

TEST(Latin1, SameNameComparesUpperCaseWithoutTrailingBlanks) {
  const NameCase cases[] = {
      {"Kwoc1:BrwMVI", "KWOC1:BRWMVI", true},
      {"Kwoc1:BrwMVI   ", "kwoc1:brwmvi", true},
      {"Adm010", "ADM010 ", true},
      // clang-format off
      {"Categor\xED" "a", "CATEGOR\xCD" "A", true},  // "í" matches "Í"
      // clang-format on
      {"", "   ", true},
      {"Adm010", "Adm01", false},
      {" Adm010", "Adm010", false},
      {"\xF7", "\xD7", false},  // ÷ is not ×
      {"\xFF", "Y", false},
      {"\xDF", "SS", false},
      {"Kwoc1:BrwMVI", "Kwoc1BrwMVI", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SameName(c.a, c.b), c.same) << '"' << c.a << "\" vs \"" << c.b << '"';
    // The comparison must not depend on which name comes first.
    EXPECT_EQ(SameName(c.b, c.a), c.same) << '"' << c.b << "\" vs \"" << c.a << '"';
  }
}

// wellFormed speaks of the bytes alone: a character that Latin-1 lacks becomes "?" and is still
// well formed.
struct DecodeCase {
  const char* what;
  std::string utf8;
  std::string latin1;
  bool wellFormed;
};

TEST(Latin1, Utf8ToLatin1MarksEveryBadOrForeignCharacter) {
  // A bad lead byte and the continuation bytes after it give one "?" together, and decoding goes
  // on at the next byte that can start a character. So E2 82 C3 A9 gives "?" for the cut-off E2 82
  // and then E9 for C3 A9, while FF FE gives two marks, one for each byte.
  const DecodeCase cases[] = {
      // clang-format off
      {"ASCII", "Bodega 01", "Bodega 01", true},
      {"zero byte", "a\0b"s, "a\0b"s, true},
      {"two-byte Latin-1", "Categor\xC3\xAD" "a \xC3\xB1", "Categor\xED" "a \xF1", true},
      {"edges of Latin-1", "\xC2\x80\xC3\xBF", "\x80\xFF", true},
      {"beyond Latin-1, two bytes", "\xC4\x80", "?", true},
      {"beyond Latin-1, three bytes", "1\xE2\x82\xAC", "1?", true},
      {"beyond Latin-1, four bytes", "\xF0\x9F\x98\x80!", "?!", true},
      {"stray continuation byte", "a\x80" "b", "a?b", false},
      {"bytes that never start a character", "\xFF\xFE" "a", "??a", false},
      {"five-byte lead", "\xF8" "a", "?a", false},
      {"truncated at the end, two bytes", "a\xC3", "a?", false},
      {"truncated at the end, four bytes", "\xF0\x9F\x98", "?", false},
      {"truncated before a good character", "\xC3" "a", "?a", false},
      {"truncated before a good two-byte character", "\xE2\x82\xC3\xA9", "?\xE9", false},
      {"lead before a lead", "\xC3\xC3\xA1", "?\xE1", false},
      {"overlong slash, two bytes", "\xC0\xAF" "x", "?x", false},
      {"overlong, two bytes", "\xC1\xBF", "?", false},
      {"overlong, three bytes", "\xE0\x80\xAF", "?", false},
      {"overlong, four bytes", "\xF0\x80\x80\xAF", "?", false},
      {"surrogate, high", "\xED\xA0\x80" "z", "?z", false},
      {"surrogate, low", "\xED\xBF\xBF", "?", false},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "?", false},
      // clang-format on
  };
  for (const auto& c : cases) {
    // Compared as hex so that a failure shows the bytes, including zero and control bytes.
    EXPECT_EQ(Hex(Latin1FromUtf8(c.utf8)), Hex(c.latin1)) << c.what;
    EXPECT_EQ(IsValidUtf8(c.utf8), c.wellFormed) << c.what;
  }
}

TEST(Latin1, EveryLatin1ByteSurvivesTheRoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::string utf8 = Utf8FromLatin1(all);
  // The 128 ASCII bytes take one byte each and the other 128 take two, 384 in all.
  EXPECT_EQ(utf8.size(), 128u + 2u * 128u);
  EXPECT_TRUE(IsValidUtf8(utf8));
  EXPECT_EQ(Latin1FromUtf8(utf8), all);
  EXPECT_EQ(Utf8FromLatin1("\xE9"), "\xC3\xA9");
  EXPECT_EQ(Utf8FromLatin1("\xFF"), "\xC3\xBF");
}

TEST(Latin1, IsValidUtf8AcceptsTheWholeRangeOfWellFormedForms) {
  // Mostly the edges of what is allowed: U+FFFF and U+10000, where three bytes turn into four, the
  // last code point U+10FFFF, and U+D7FF and U+E000 on either side of the surrogates.
  for (const std::string_view ok :
       {"", "\xE2\x82\xAC", "\xEF\xBF\xBF", "\xF0\x90\x80\x80", "\xF4\x8F\xBF\xBF", "\xED\x9F\xBF", "\xEE\x80\x80"}) {
    EXPECT_TRUE(IsValidUtf8(ok)) << Hex(ok);
  }
}

}  // namespace
}  // namespace kw
