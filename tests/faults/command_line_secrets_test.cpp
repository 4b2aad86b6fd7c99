// What the external program's command line shows and holds: the trace's copy has the
// password's part as asterisks, and a NUL in the user's context, which no program can be
// handed in an argument, is dealt with in one way, so the line traced is the line run.
#include <gtest/gtest.h>

#include <string>

#include "launch/command_line.hpp"

namespace kw::launch {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

TEST(CommandLineSecrets, MaskingHidesThePasswordsWholePartAndNothingElse) {
  struct Case {
    std::string line;
    std::string masked;
  };
  const Case cases[] = {
      {"Tavirox Jos\xE9    clave?  1AD  01INVENTARIOS B1", "Tavirox Jos\xE9    ********1AD  01INVENTARIOS B1"},
      {"Tavirox JOSE    secreto91ADMI01", "Tavirox JOSE    ********1ADMI01"},  // 8 characters, no padding
      {"Tavirox JOSE    ab", "Tavirox JOSE    **"},                            // the line ends in it
      {"Tavirox JOSE", "Tavirox JOSE"},                                        // no password
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MaskPassword(c.line), c.masked) << c.line;
    EXPECT_EQ(MaskPassword(c.line).size(), c.line.size());
  }
}

TEST(CommandLineSecrets, ANulEndsANullEndedPartAndIsABlankInAFixedOne) {
  struct Case {
    const char* name;
    UserContext context;
    std::string line;
  };
  const Case cases[] = {
      {"user",
       {"Jo\0se"sv, "clave", "1", "ADMI", "01", "INVENTARIOS", "B1"},
       "Tavirox Jo      clave   1ADMI01INVENTARIOS B1"},
      {"password",
       {"JOSE", "cl\0ave"sv, "1", "ADMI", "01", "INVENTARIOS", "B1"},
       "Tavirox JOSE    cl      1ADMI01INVENTARIOS B1"},
      {"group",
       {"JOSE", "clave", "1", "A\0MI"sv, "01", "INVENTARIOS", "B1"},
       "Tavirox JOSE    clave   1A MI01INVENTARIOS B1"},
      {"step",
       {"JOSE", "clave", "\0"sv, "ADMI", "01", "INVENTARIOS", "B1"},
       "Tavirox JOSE    clave    ADMI01INVENTARIOS B1"},
      // clang-format off
      {"warehouse",
       {"JOSE", "clave", "1", "ADMI", "01", "INVENTARIOS", "B\0" "1"sv},
       "Tavirox JOSE    clave   1ADMI01INVENTARIOS B"},
      // clang-format on
      {"application, at the end",
       {"JOSE", "clave", "1", "ADMI", "01", "INV\0\0\0\0\0\0\0\0\0"sv, ""},
       "Tavirox JOSE    clave   1ADMI01INV"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto line = BuildCommandLine(c.context);
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(line.find('\0'), std::string::npos);
  }
}

}  // namespace
}  // namespace kw::launch
