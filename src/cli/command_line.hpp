// The command line of the project's programs (kwomd-scenario, kwomd-explain, the demo
// inventarios): one style for all of them. Every program answers -h/--help with its help
// on standard output and -V/--version with "PROGRAM VERSION", both exit 0; a usage error
// is one line "PROGRAM: message (see --help)" on standard error and exit status 2.
//
// Options are long (--name, --name=VALUE, --name VALUE) and optionally short (-n, -nVALUE,
// -n VALUE; flags may be bundled: -hV); "--" ends the options, and "-" alone is an
// argument (standard input, by the programs' custom). The help is laid out the way
// help2man reads it, so the manual pages are made from it. Not thread-safe; used on
// the main thread before anything else starts.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kw::cli {

inline constexpr int kUsageError = 2;

class CommandLine {
 public:
  // `usage` follows "Usage: PROGRAM " (several forms: one a line); `description` is the
  // paragraphs after it; `epilogue` comes after the options (sections such as
  // "Exit status:" with indented lines).
  CommandLine(std::string_view program, std::string_view version, std::string_view usage, std::string_view description,
              std::string_view epilogue = {});

  // An option without a value; `shortName` 0 for none.
  void Flag(std::string_view longName, char shortName, std::string_view help, bool& given);
  // An option with a value, named `valueName` in the help. Given twice is a usage error.
  void Value(std::string_view longName, char shortName, std::string_view valueName, std::string_view help,
             std::optional<std::string>& value);
  // The arguments that are not options, `minimum` to `maximum` of them, named `name` in
  // the messages.
  void Arguments(std::string_view name, std::size_t minimum, std::size_t maximum, std::vector<std::string>& values);

  // Parses argv. Returns the exit status when the program ends here (help, version, a
  // usage error, each written out), else nothing: the bound variables hold what was given.
  std::optional<int> Parse(int argc, const char* const* argv, std::ostream& out, std::ostream& err) const;

  // A usage error found after parsing (two options that exclude each other, ...): writes
  // the one line and returns kUsageError.
  int UsageError(std::string_view message, std::ostream& err) const;

  std::string Help() const;
  const std::string& Program() const { return program_; }

 private:
  struct Option {
    std::string longName;
    char shortName = 0;
    std::string valueName;  // empty: a flag
    std::string help;
    bool* flag = nullptr;
    std::optional<std::string>* value = nullptr;
  };
  const Option* FindLong(std::string_view name) const;
  const Option* FindShort(char name) const;

  std::string program_;
  std::string version_;
  std::string usage_;
  std::string description_;
  std::string epilogue_;
  std::vector<Option> options_;
  std::string argumentsName_;
  std::size_t minimum_ = 0;
  std::size_t maximum_ = 0;
  std::vector<std::string>* arguments_ = nullptr;
};

}  // namespace kw::cli
