/*
 * Parses a program's command line against options and positional arguments registered beforehand,
 * and writes its help, version and error texts. Registration only keeps pointers to the caller's
 * variables; Parse later writes through them, so the variables must outlive every Parse. Parse
 * returns nothing when the program should go on, otherwise the exit status: 0 after help or
 * version, kUsageError after a mistake. The same option list drives both the parsing and the help
 * rows.
 */
#include "cli/command_line.hpp"

#include <algorithm>
#include <ostream>
#include <set>
#include <utility>

namespace kw::cli {

namespace {

// The options' column: "  -h, --help" padded to this width, then the text.
constexpr std::size_t kHelpColumn = 26;
constexpr std::size_t kHelpWidth = 88;

// Fills `text` into lines of at most kHelpWidth columns starting at `column`; the first
// line continues `line`.
void Fill(std::string& out, std::string line, std::string_view text, std::size_t column) {
  // A word is never split: one too long for the width gets a line to itself and runs over. Empty
  // text still ends the line.
  std::size_t start = 0;
  bool first = true;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(start, end - start);
    // The 1 is the joining blank: at 80 columns a 7-letter word still fits (88), an 8-letter one
    // wraps.
    if (!first && line.size() + 1 + word.size() > kHelpWidth) {
      out += line + '\n';
      line.assign(column, ' ');
      first = true;
    }
    if (!first) line += ' ';
    line += word;
    first = false;
    start = end + 1;
  }
  out += line + '\n';
}

}  // namespace

CommandLine::CommandLine(std::string_view program, std::string_view version, std::string_view usage,
                         std::string_view description, std::string_view epilogue)
    : program_(program), version_(version), usage_(usage), description_(description), epilogue_(epilogue) {}

// Exactly one of the two target pointers is set, here the flag's; Parse tells from that whether an
// option takes a value. A shortName of 0 means there is no short form.
void CommandLine::Flag(std::string_view longName, char shortName, std::string_view help, bool& given) {
  options_.push_back({std::string(longName), shortName, {}, std::string(help), &given, nullptr});
}

void CommandLine::Value(std::string_view longName, char shortName, std::string_view valueName, std::string_view help,
                        std::optional<std::string>& value) {
  options_.push_back({std::string(longName), shortName, std::string(valueName), std::string(help), nullptr, &value});
}

// The maximum is inclusive. The target is overwritten only by a Parse that succeeds, so after help
// or an error it keeps its earlier content.
void CommandLine::Arguments(std::string_view name, std::size_t minimum, std::size_t maximum,
                            std::vector<std::string>& values) {
  argumentsName_ = name;
  minimum_ = minimum;
  maximum_ = maximum;
  arguments_ = &values;
}

// Exact match only, abbreviations are not accepted; of two options with one name the first
// registered wins. Null when there is none.
const CommandLine::Option* CommandLine::FindLong(std::string_view name) const {
  const auto it =
      std::find_if(options_.begin(), options_.end(), [name](const Option& o) { return o.longName == name; });
  return it == options_.end() ? nullptr : &*it;
}

const CommandLine::Option* CommandLine::FindShort(char name) const {
  const auto it =
      std::find_if(options_.begin(), options_.end(), [name](const Option& o) { return o.shortName == name; });
  return it == options_.end() ? nullptr : &*it;
}

int CommandLine::UsageError(std::string_view message, std::ostream& err) const {
  err << program_ << ": " << message << " (see --help)\n";
  err.flush();
  return kUsageError;
}

std::string CommandLine::Help() const {
  std::string out;
  // One usage form per line; both leads are seven characters wide, so the forms line up.
  std::string_view forms = usage_;
  const char* lead = "Usage: ";
  while (!forms.empty()) {
    const std::size_t end = std::min(forms.find('\n'), forms.size());
    out += lead + program_ + ' ' + std::string(forms.substr(0, end)) + '\n';
    lead = "  or:  ";
    forms.remove_prefix(std::min(end + 1, forms.size()));
  }
  // The description and the epilogue go out as given, not wrapped: their line breaks are the
  // caller's.
  out += description_;
  if (!description_.empty() && description_.back() != '\n') out += '\n';
  out += "\nOptions:\n";
  const auto row = [&out](char shortName, const std::string& longName, const std::string& valueName,
                          const std::string& help) {
    std::string line = shortName != 0 ? std::string("  -") + shortName + ", " : std::string("      ");
    line += "--" + longName;
    if (!valueName.empty()) line += '=' + valueName;
    // At least two blanks part the option from its text: 24 characters are padded to 26, while 25
    // get two blanks and the text starts one column late.
    line += line.size() + 2 <= kHelpColumn ? std::string(kHelpColumn - line.size(), ' ') : std::string("  ");
    Fill(out, std::move(line), help, kHelpColumn);
  };
  // These two are not in options_, since Parse handles them itself, so their rows are written by
  // hand.
  row('h', "help", {}, "show this help and exit");
  row('V', "version", {}, "show the version and exit");
  for (const Option& o : options_) row(o.shortName, o.longName, o.valueName, o.help);
  if (!epilogue_.empty()) {
    out += '\n' + epilogue_;
    if (epilogue_.back() != '\n') out += '\n';
  }
  return out;
}

std::optional<int> CommandLine::Parse(int argc, const char* const* argv, std::ostream& out, std::ostream& err) const {
  std::vector<std::string> arguments;
  std::set<const Option*> seen;
  bool help = false;
  bool version = false;
  // Takes one option's value; reports a second one.
  const auto give = [&](const Option& o, std::string value) -> std::optional<int> {
    // Repeating a flag is harmless; only a second value is refused, and it is reported by the long
    // name even when typed short.
    if (!seen.insert(&o).second && o.value) return UsageError("--" + o.longName + " given twice", err);
    if (o.flag) *o.flag = true;
    if (o.value) *o.value = std::move(value);
    return std::nullopt;
  };
  // Clears what an earlier Parse may have left.
  for (const Option& o : options_) {
    // This also wipes a default the caller had put in the variable, so defaults must be applied
    // after Parse.
    if (o.flag) *o.flag = false;
    if (o.value) o.value->reset();
  }

  bool optionsEnd = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    // A lone "-" and an empty word count as arguments, as does everything after the first "--".
    if (optionsEnd || word == "-" || word.size() < 2 || word[0] != '-') {
      arguments.emplace_back(word);
      continue;
    }
    if (word == "--") {
      optionsEnd = true;
      continue;
    }
    if (word.substr(0, 2) == "--") {
      const std::size_t equals = word.find('=');
      // For "--file=x" equals is 6, so the name is the 4 characters from 2 on.
      const std::string_view name = word.substr(2, equals == std::string_view::npos ? word.npos : equals - 2);
      // Tested before the registered options, so one registered under either name would never be
      // reached.
      if (name == "help" || name == "version") {
        if (equals != std::string_view::npos) return UsageError("--" + std::string(name) + " takes no value", err);
        (name == "help" ? help : version) = true;
        continue;
      }
      const Option* o = FindLong(name);
      if (!o) return UsageError("unknown option --" + std::string(name), err);
      std::string value;
      if (o->flag) {
        if (equals != std::string_view::npos) return UsageError("--" + o->longName + " takes no value", err);
      } else if (equals != std::string_view::npos) {
        value = word.substr(equals + 1);
      } else if (i + 1 < argc) {
        // The next word is taken whatever it looks like, even "--" or another option. "--name="
        // instead gives an empty value, which still counts as given.
        value = argv[++i];
      } else {
        return UsageError("--" + o->longName + " needs a value (" + o->valueName + ")", err);
      }
      if (auto done = give(*o, std::move(value))) return done;
      continue;
    }
    // One or more short options: -hV, -pFILE, -p FILE.
    for (std::size_t k = 1; k < word.size(); ++k) {
      const char c = word[k];
      if (c == 'h' || c == 'V') {
        (c == 'h' ? help : version) = true;
        continue;
      }
      const Option* o = FindShort(c);
      if (!o) return UsageError(std::string("unknown option -") + c, err);
      std::string value;
      if (o->value) {
        if (k + 1 < word.size()) {
          // The rest of the word is the value as it stands: "-p=x" gives "=x".
          value = word.substr(k + 1);
        } else if (i + 1 < argc) {
          value = argv[++i];
        } else {
          return UsageError(std::string("-") + c + " needs a value (" + o->valueName + ")", err);
        }
        // Ends the loop over this word, whose remaining letters were the value.
        k = word.size();
      }
      if (auto done = give(*o, std::move(value))) return done;
    }
  }

  // Help and version answer whatever else the line holds, help first.
  if (help) {
    out << Help();
    out.flush();
    return 0;
  }
  if (version) {
    out << program_ << ' ' << version_ << '\n';
    out.flush();
    return 0;
  }
  if (arguments.size() > maximum_) {
    const std::string expected = maximum_ == 0 ? std::string() : " (expected " + argumentsName_ + ")";
    // Names the first argument too many: with a maximum of 1, "a b c" reports b.
    return UsageError("unexpected argument " + arguments[maximum_] + expected, err);
  }
  if (arguments.size() < minimum_) return UsageError("expected " + argumentsName_, err);
  if (arguments_) *arguments_ = std::move(arguments);
  return std::nullopt;
}

}  // namespace kw::cli
