// The command line every program shares: what each argument list leaves in the bound
// variables, or the exit status and the one line a user sees.
#include "cli/command_line.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A program with a flag (-s), a value (-p FILE), a value without a short name (--node)
// and one or two arguments.
struct Parsed {
  // Empty when the program should go on with the bound values; otherwise the status to exit with,
  // 0 after help or version and 2 after a usage error.
  std::optional<int> status;
  std::string out;
  std::string err;
  bool secrets = false;
  std::optional<std::string> profile;
  std::optional<std::string> node;
  std::vector<std::string> arguments;
};

// Binds the options to the members of p, which Parse later writes to, so p must outlive the
// returned line and stay where it is.
kw::cli::CommandLine MakeLine(Parsed& p) {
  // The newline in the usage text separates two forms: help puts "Usage: prog" before the first
  // and "or:  prog" before the second.
  kw::cli::CommandLine line("prog", "1.2.3", "[OPTION]... FILE [FILE]\n[OPTION]... --profile FILE", "Does things.",
                            "Exit status:\n  0  done\n  2  a usage error\n");
  line.Flag("show-secrets", 's', "show the password", p.secrets);
  line.Value("profile", 'p', "FILE", "read FILE", p.profile);
  // A short name of 0 means there is none, so help leaves that column blank before --node=TEXT.
  line.Value("node", 0, "TEXT", "only the nodes with TEXT", p.node);
  // At least 1 and at most 2 arguments. The text is also quoted in the errors, as in "expected one
  // or two files".
  line.Arguments("one or two files", 1, 2, p.arguments);
  return line;
}

Parsed ParseLine(std::vector<const char*> args) {
  Parsed p;
  const auto line = MakeLine(p);
  // Parse expects the list as main receives it, with the program's name first; the tests give only
  // what follows, so {"-V"} becomes {"prog", "-V"} with a count of 2.
  args.insert(args.begin(), "prog");
  std::ostringstream out;
  std::ostringstream err;
  p.status = line.Parse(static_cast<int>(args.size()), args.data(), out, err);
  p.out = out.str();
  p.err = err.str();
  return p;
}

// One row of the table. When status is set, only status and err are compared, and the remaining
// fields are fillers.
struct Case {
  const char* name;
  std::vector<const char*> args;
  std::optional<int> status;
  const char* err;  // the whole of standard error
  bool secrets;
  std::optional<std::string> profile;
  std::optional<std::string> node;
  std::vector<std::string> arguments;
};

class CommandLineCases : public testing::TestWithParam<Case> {};

TEST_P(CommandLineCases, LeavesValuesOrOneLine) {
  const Case& c = GetParam();
  const Parsed p = ParseLine(c.args);
  EXPECT_EQ(p.status, c.status);
  EXPECT_EQ(p.err, c.err);
  // A status means the program would exit, so the bound variables no longer matter. In "-sx", for
  // instance, the row says nothing about whether -s was stored before x was refused.
  if (!c.status) {
    EXPECT_EQ(p.out, "");
    EXPECT_EQ(p.secrets, c.secrets);
    EXPECT_EQ(p.profile, c.profile);
    EXPECT_EQ(p.node, c.node);
    EXPECT_EQ(p.arguments, c.arguments);
  }
}

// Rows that fix a choice: a value option takes the next argument whatever it looks like, so
// "--node --help" stores "--help"; "--node=" stores an empty string, which differs from not given;
// "-pp.json" takes the rest of the word, while "-sp p.json" sets the flag and then takes the next
// word. Help and version are answered before arguments are counted, so "-s -h" gives 0. A missing
// value is reported under the name as typed, but a repeated one under the long name, even when the
// repeat was -p.
const Case kCases[] = {
    {"OneFile", {"a.json"}, std::nullopt, "", false, std::nullopt, std::nullopt, {"a.json"}},
    {"StandardInputIsAnArgument", {"-"}, std::nullopt, "", false, std::nullopt, std::nullopt, {"-"}},
    {"LongValueSeparate", {"--profile", "p.json", "a"}, std::nullopt, "", false, "p.json", std::nullopt, {"a"}},
    {"LongValueJoined", {"--profile=p.json", "a"}, std::nullopt, "", false, "p.json", std::nullopt, {"a"}},
    {"EmptyJoinedValue", {"--node=", "a"}, std::nullopt, "", false, std::nullopt, "", {"a"}},
    {"ShortValueJoined", {"-pp.json", "a"}, std::nullopt, "", false, "p.json", std::nullopt, {"a"}},
    {"ShortValueSeparate", {"a", "-p", "p.json"}, std::nullopt, "", false, "p.json", std::nullopt, {"a"}},
    {"ValueThatLooksLikeAnOption", {"--node", "--help", "a"}, std::nullopt, "", false, std::nullopt, "--help", {"a"}},
    {"BundledFlagThenValue", {"-sp", "p.json", "a"}, std::nullopt, "", true, "p.json", std::nullopt, {"a"}},
    {"DoubleDashEndsOptions",
     {"--", "--profile", "-s"},
     std::nullopt,
     "",
     false,
     std::nullopt,
     std::nullopt,
     {"--profile", "-s"}},
    {"Help", {"--help"}, 0, "", false, std::nullopt, std::nullopt, {}},
    {"HelpShort", {"-h"}, 0, "", false, std::nullopt, std::nullopt, {}},
    {"HelpWinsOverMissingArguments", {"-s", "-h"}, 0, "", false, std::nullopt, std::nullopt, {}},
    {"Version", {"--version"}, 0, "", false, std::nullopt, std::nullopt, {}},
    {"VersionShort", {"-V", "a", "b"}, 0, "", false, std::nullopt, std::nullopt, {}},
    {"UnknownLong", {"--frobnicate", "a"}, 2, "prog: unknown option --frobnicate (see --help)\n", false, {}, {}, {}},
    {"UnknownShort", {"-x", "a"}, 2, "prog: unknown option -x (see --help)\n", false, {}, {}, {}},
    {"UnknownInBundle", {"-sx", "a"}, 2, "prog: unknown option -x (see --help)\n", false, {}, {}, {}},
    {"MissingValue", {"a", "--profile"}, 2, "prog: --profile needs a value (FILE) (see --help)\n", false, {}, {}, {}},
    {"MissingShortValue", {"a", "-p"}, 2, "prog: -p needs a value (FILE) (see --help)\n", false, {}, {}, {}},
    {"FlagWithValue",
     {"--show-secrets=yes", "a"},
     2,
     "prog: --show-secrets takes no value (see --help)\n",
     false,
     {},
     {},
     {}},
    {"HelpWithValue", {"--help=all"}, 2, "prog: --help takes no value (see --help)\n", false, {}, {}, {}},
    {"ValueTwice",
     {"--profile", "a", "-p", "b", "c"},
     2,
     "prog: --profile given twice (see --help)\n",
     false,
     {},
     {},
     {}},
    {"NoArgument", {"-s"}, 2, "prog: expected one or two files (see --help)\n", false, {}, {}, {}},
    {"TooManyArguments",
     {"a", "b", "c"},
     2,
     "prog: unexpected argument c (expected one or two files) (see --help)\n",
     false,
     {},
     {},
     {}},
};

// GoogleTest needs these names to be unique and made of letters and digits, so a new row's name
// must be too.
INSTANTIATE_TEST_SUITE_P(Table, CommandLineCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& c) { return std::string(c.param.name); });

TEST(CommandLine, VersionIsProgramAndVersion) { EXPECT_EQ(ParseLine({"-V"}).out, "prog 1.2.3\n"); }

// The help is what help2man turns into the manual page: "Usage:" and "or:" lines, the
// description, an "Options:" section with every option (its short name and value too),
// then the epilogue's sections; no line wider than a terminal's 88 columns.
TEST(CommandLine, HelpListsEveryOptionInTheManualPagesLayout) {
  const std::string help = ParseLine({"--help"}).out;
  // Finding the text backwards from position 0 can only match at the very start, so 0 means that
  // help begins with it.
  EXPECT_EQ(help.rfind("Usage: prog [OPTION]... FILE [FILE]\n  or:  prog [OPTION]... --profile FILE\nDoes things.\n\n"
                       "Options:\n",
                       0),
            0u)
      << help;
  // The leading newline ties each row to the start of a line, and the trailing space makes sure
  // the name or value ends there.
  for (const char* row : {"\n  -h, --help ", "\n  -V, --version ", "\n  -s, --show-secrets ", "\n  -p, --profile=FILE ",
                          "\n      --node=TEXT "}) {
    EXPECT_NE(help.find(row), std::string::npos) << row << " in\n" << help;
  }
  EXPECT_NE(help.find("\n\nExit status:\n  0  done\n"), std::string::npos) << help;
  std::istringstream lines(help);
  // Size counts bytes, which equal columns here because the texts are plain ASCII.
  for (std::string l; std::getline(lines, l);) EXPECT_LE(l.size(), 88u) << l;
}

// The same line and variables are parsed into twice, so Parse itself has to reset what it is bound
// to.
TEST(CommandLine, ParsingAgainForgetsTheLastLine) {
  Parsed p;
  const auto line = MakeLine(p);
  std::ostringstream out;
  std::ostringstream err;
  const char* first[] = {"prog", "-s", "--profile", "p", "a"};
  // The count of 5 includes "prog". This leaves secrets true, profile "p" and one argument, "a".
  ASSERT_EQ(line.Parse(5, first, out, err), std::nullopt);
  const char* second[] = {"prog", "b"};
  // Neither option is given now, so any value from the first list that survived would show below,
  // as would arguments of {"a", "b"}.
  ASSERT_EQ(line.Parse(2, second, out, err), std::nullopt);
  EXPECT_FALSE(p.secrets);
  EXPECT_EQ(p.profile, std::nullopt);
  EXPECT_EQ(p.arguments, std::vector<std::string>{"b"});
}

}  // namespace
