/*
 * Turns a scenario's JSON text into a Scenario value, or into a ParseError for the first fault
 * met. ParseScenario first has usercontext::ParseInput build the JSON tree, then hands the tree to
 * a Reader, which goes down it and throws Malformed at the first value that does not fit.
 * ParseScenario catches that and returns the error inside it. The Reader remembers the index of
 * the step it is in, so the small checks below it need only name a key. The table of step names
 * serves both the reading of steps and StepName.
 */
#include <array>
#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

#include "runtime/latin1.hpp"
#include "scenario/scenario.hpp"
#include "usercontext/stand_in_input.hpp"

namespace kw::scenario {
namespace {

using json = usercontext::InputJson;
using usercontext::KindOf;

// An error of the input as the scenario's: a key in "steps[N]" names the step apart.
ParseError AtStep(const usercontext::InputError& e) {
  // "steps[3].select" becomes step 3 with key "select", and "steps[3]" alone becomes step 3 with
  // an empty key. A key of another shape stays whole and gets no step.
  constexpr std::string_view kSteps = "steps[";
  if (e.key.starts_with(kSteps)) {
    const auto close = e.key.find(']');
    const auto index = e.key.substr(kSteps.size(), close - kSteps.size());
    // The digits are checked before std::stoull, which throws on text that is not a number.
    // Without a ']' the count given to substr is merely too large, which substr allows, and the
    // npos test rejects the key here.
    if (close != std::string::npos && !index.empty() && index.find_first_not_of("0123456789") == std::string::npos) {
      std::string rest = e.key.substr(close + 1);
      if (!rest.empty() && rest.front() == '.') rest.erase(0, 1);
      return ParseError{static_cast<std::size_t>(std::stoull(index)), rest, e.reason};
    }
  }
  return ParseError{std::nullopt, e.key, e.reason};
}

// A new kind of step needs an entry here and a case in ReadStep. The size must match the list: a
// spare element would pair Init, the zero value, with an empty name, and an empty key would then
// be read as "init".
constexpr std::array<std::pair<StepKind, std::string_view>, 14> kSteps = {{
    // clang-format off
    {StepKind::Init, "init"},     {StepKind::Kill, "kill"},     {StepKind::Open, "open"},
    {StepKind::Select, "select"}, {StepKind::Accept, "accept"}, {StepKind::Choose, "choose"},
    {StepKind::Type, "type"},     {StepKind::Tick, "tick"},     {StepKind::Key, "key"},
    {StepKind::Expand, "expand"}, {StepKind::Post, "post"},     {StepKind::Set, "set"},
    {StepKind::Close, "close"},   {StepKind::Snapshot, "snapshot"},
    // clang-format on
}};

// Held in 64 bits so that Integer compares the full value with them before a caller narrows it to
// 32.
constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// Thrown inside the parser only; ParseScenario turns it into its result.
struct Malformed {
  ParseError error;
};

std::string Quoted(std::string_view text) {
  // Keys come from a file that is valid UTF-8; only control characters need care to keep
  // the reason on one line.
  std::string out = "\"";
  for (const char c : text) {
    // Without the cast, bytes of UTF-8 from 0x80 up would be negative where char is signed, and
    // would be replaced as if they were control characters.
    if (static_cast<unsigned char>(c) < 0x20) {
      out += '?';
    } else {
      out += c;
    }
  }
  return out + "\"";
}

class Reader {
 public:
  // A top-level key that is absent leaves its part of the scenario at the defaults, so an empty
  // object is a valid scenario with no steps.
  Scenario Read(const json& root) {
    if (!root.is_object()) Fail("", "a scenario is a JSON object, got " + KindOf(root));
    Scenario scenario;
    for (const auto& [key, value] : root.items()) {
      if (key == "globals") {
        scenario.globals = ReadGlobals(value, "globals");
      } else if (key == "answers") {
        scenario.answers = ReadAnswers(value);
      } else if (key == "steps") {
        if (!value.is_array()) Fail("steps", "expected an array of steps, got " + KindOf(value));
        for (std::size_t i = 0; i < value.size(); ++i) {
          // Set before the step is read, so that Fail can attach the index; keys inside a step are
          // therefore given relative to it, as "select".
          step_ = i;
          scenario.steps.push_back(ReadStep(value[i]));
        }
        // Otherwise a fault in a top-level key read after the steps would be blamed on the last
        // step.
        step_.reset();
      } else {
        Fail(key, "unknown top-level key");
      }
    }
    return scenario;
  }

 private:
  // Being noreturn, it lets a caller use a value right after its check, and lets Integer end
  // without a return.
  [[noreturn]] void Fail(std::string key, std::string reason) const {
    throw Malformed{ParseError{step_, std::move(key), std::move(reason)}};
  }

  const json& Object(const json& value, const std::string& key) const {
    if (!value.is_object()) Fail(key, "expected an object, got " + KindOf(value));
    return value;
  }

  std::int64_t Integer(const json& value, const std::string& key, std::int64_t low, std::int64_t high) const {
    const std::string range = "(" + std::to_string(low) + " to " + std::to_string(high) + ")";
    // Must come before the signed test, which also accepts unsigned values: 18446744073709551615
    // read as signed would turn into -1. Only the upper limit is checked here, so low must not be
    // above zero and high must not be negative, as holds for the callers in this file. With limits
    // 0 and 255, the value 300 fails with "300 is out of range (0 to 255)".
    if (value.is_number_unsigned()) {
      const auto n = value.get<std::uint64_t>();
      if (n > static_cast<std::uint64_t>(high)) Fail(key, std::to_string(n) + " is out of range " + range);
      return static_cast<std::int64_t>(n);
    }
    if (value.is_number_integer()) {
      const auto n = value.get<std::int64_t>();
      if (n < low || n > high) Fail(key, std::to_string(n) + " is out of range " + range);
      return n;
    }
    // The range is named only when it is narrower than 32 bits. A number with a fraction part,
    // even 3.0, is not an integer to the JSON library and ends here too.
    const bool whole = low == kInt32Min && high == kInt32Max;
    Fail(key, "expected an integer" + (whole ? std::string() : " " + range) + ", got " + KindOf(value));
  }

  std::string Text(const json& value, const std::string& key) const {
    if (!value.is_string()) Fail(key, "expected a text, got " + KindOf(value));
    return Latin1FromUtf8(value.get_ref<const std::string&>());
  }

  bool Boolean(const json& value, const std::string& key) const {
    if (!value.is_boolean()) Fail(key, "expected true or false, got " + KindOf(value));
    return value.get<bool>();
  }

  static void NoKeys(const json& value, const std::string& key, const Reader& reader) {
    reader.Object(value, key);
    // Only the first key found is reported, as in "kill.x".
    if (!value.empty()) reader.Fail(key + "." + value.begin().key(), "unknown key");
  }

  // Serves both the top-level "globals" and the "set" step; `where` starts the key's path in an
  // error. The result keeps the order in which the JSON object yields its keys.
  GlobalSettings ReadGlobals(const json& value, const std::string& where) const {
    Object(value, where);
    GlobalSettings out;
    for (const auto& [name, v] : value.items()) {
      const std::string key = where + "." + name;
      if (name == kGlobalRequest) {
        // The limit of 0 to 255 lets the runner narrow the value to a byte without loss.
        out.push_back({kGlobalRequest, Integer(v, key, 0, 255)});
        continue;
      }
      const auto* global = usercontext::FindGlobal(name);
      if (global == nullptr) Fail(key, "unknown global");
      switch (global->kind) {
        case usercontext::GlobalKind::Text:
          // The setting keeps the table's name and not the key just read: GlobalSetting holds a
          // view, and the JSON tree that owns the key is gone once ParseScenario returns.
          out.push_back({global->name, Text(v, key)});
          break;
        case usercontext::GlobalKind::Byte:
          out.push_back({global->name, Integer(v, key, 0, 255)});
          break;
        case usercontext::GlobalKind::Int32:
          out.push_back({global->name, Integer(v, key, kInt32Min, kInt32Max)});
          break;
      }
    }
    return out;
  }

  Answers ReadAnswers(const json& value) const {
    Answers out;
    try {
      usercontext::ReadAnswers(value, "answers", out,
                               [&](const std::string& name, const json& v, const std::string& key) {
                                 // Returning false tells usercontext::ReadAnswers that the name is
                                 // none of those taken here.
                                 if (name == "WINSLCBDG") {
                                   out.warehouse = usercontext::ExpectText(v, key, usercontext::kAnswerWidth);
                                 } else if (name == "message_box") {
                                   if (!v.is_array()) Fail(key, "expected an array of button codes, got " + KindOf(v));
                                   for (std::size_t i = 0; i < v.size(); ++i) {
                                     out.messageBox.push_back(static_cast<std::int32_t>(
                                         Integer(v[i], key + "[" + std::to_string(i) + "]", kInt32Min, kInt32Max)));
                                   }
                                 } else if (name == "run_program") {
                                   out.runProgram = Boolean(v, key);
                                 } else {
                                   return false;
                                 }
                                 return true;
                               });
    } catch (const usercontext::InputError& e) {
      // Turns the shared reader's exception into the parser's own. A Malformed thrown by the
      // callback is not an InputError, so this handler does not take it.
      Fail(e.key, e.reason);
    }
    return out;
  }

  Step ReadStep(const json& value) const {
    if (!value.is_object()) Fail("", "a step is an object with one key, got " + KindOf(value));
    if (value.size() != 1) {
      if (value.empty()) Fail("", "a step is an object with one key, got none");
      // With more than one key, the error names the second one in iteration order and quotes the
      // first in its reason.
      auto it = value.begin();
      ++it;
      Fail(it.key(), "a step has one key, and this one comes after " + Quoted(value.begin().key()));
    }
    const std::string name = value.begin().key();
    const json& v = value.begin().value();
    Step step;
    bool known = false;
    for (const auto& [kind, stepName] : kSteps) {
      if (stepName == name) {
        step.kind = kind;
        known = true;
      }
    }
    if (!known) Fail(name, "unknown step");

    const auto int32 = [&] { return static_cast<std::int32_t>(Integer(v, name, kInt32Min, kInt32Max)); };
    switch (step.kind) {
      case StepKind::Init:
        Object(v, name);
        for (const auto& [sub, w] : v.items()) {
          const std::string key = name + "." + sub;
          // Only "errors" and "ini" get past this test, so the assignment at the end of the loop
          // can treat whatever is not "errors" as "ini". A key left out means the same as null.
          if (sub != "errors" && sub != "ini") Fail(key, "unknown key");
          bool host = false;
          if (w.is_string() && w.get_ref<const std::string&>() == "host") {
            host = true;
          } else if (!w.is_null()) {
            Fail(key, "expected \"host\" or null, got " +
                          (w.is_string() ? Quoted(w.get_ref<const std::string&>()) : KindOf(w)));
          }
          (sub == "errors" ? step.hostErrors : step.hostIni) = host;
        }
        break;
      case StepKind::Kill:
      case StepKind::Open:
      case StepKind::Close:
      case StepKind::Snapshot:
        NoKeys(v, name, *this);
        break;
      case StepKind::Select:
      case StepKind::Accept:
      case StepKind::Choose:
      case StepKind::Key:
      case StepKind::Post:
        step.number = int32();
        break;
      case StepKind::Tick:
        step.number = static_cast<std::int32_t>(Integer(v, name, 0, 1));
        break;
      case StepKind::Type:
        step.text = Text(v, name);
        break;
      case StepKind::Expand:
        // The size is tested before the elements are read, because indexing a const JSON array out
        // of bounds is undefined. [4, true] gives number 4 and open true.
        if (!v.is_array() || v.size() != 2) Fail(name, "expected [row, true or false], got " + KindOf(v));
        step.number = static_cast<std::int32_t>(Integer(v[0], name + "[0]", kInt32Min, kInt32Max));
        step.open = Boolean(v[1], name + "[1]");
        break;
      case StepKind::Set:
        step.globals = ReadGlobals(v, name);
        break;
    }
    return step;
  }

  std::optional<std::size_t> step_;
};

}  // namespace

// The view points into the constant table, so it stays valid for the life of the program.
std::string_view StepName(StepKind kind) {
  for (const auto& [k, name] : kSteps) {
    if (k == kind) return name;
  }
  return "?";
}

// Each part is left out when it is empty: a step without a key gives "steps[2]: reason", and an
// error with neither gives the reason alone.
std::string ParseError::Message() const {
  std::string out;
  if (step) out = "steps[" + std::to_string(*step) + "]";
  if (!key.empty()) {
    if (!out.empty()) out += ' ';
    out += Quoted(key);
  }
  if (!out.empty()) out += ": ";
  return out + reason;
}

std::variant<Scenario, ParseError> ParseScenario(std::string_view text) {
  try {
    auto parsed = usercontext::ParseInput(text);
    if (const auto* e = std::get_if<usercontext::InputError>(&parsed)) return AtStep(*e);
    return Reader{}.Read(std::get<json>(parsed));
  } catch (const Malformed& m) {
    return m.error;
  } catch (const std::exception&) {
    return ParseError{std::nullopt, "", "the scenario could not be read (out of memory)"};
  }
}

}  // namespace kw::scenario
