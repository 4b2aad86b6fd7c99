/*
 * Turns a scenario's JSON text into a Scenario, or into one ParseError that says where the first
 * problem found lies. ParseScenario checks the bytes for UTF-8, parses the JSON with
 * DuplicateFinder listening for repeated keys, and then has Reader walk the resulting tree. Reader
 * throws Malformed at the first wrong key or value, and ParseScenario catches it and returns the
 * error it holds. Two tables tie the names in the file to the enums, and the public lookups use
 * the same tables.
 */
#include <array>
#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

#include "runtime/latin1.hpp"
#include "scenario.hpp"

namespace kw::scenario {
namespace {

// Keeps the file's order of keys, so that an error names the first wrong key as written.
using json = nlohmann::ordered_json;

// The order of the rows is the order Globals() hands out. A name missing here is refused as an
// unknown global. The size is written out, so a new row needs a new number, and a number too large
// would leave rows with an empty name.
constexpr std::array<GlobalInfo, 18> kGlobals = {{
    {GlobalKey::USUARIO, "QOR:USUARIO", GlobalType::Text},
    {GlobalKey::PASSWORD, "QOR:PASSWORD", GlobalType::Text},
    {GlobalKey::PASO, "QOR:PASO", GlobalType::Text},
    {GlobalKey::GRUPO, "QOR:GRUPO", GlobalType::Text},
    {GlobalKey::COMPANIA, "QOR:COMPANIA", GlobalType::Text},
    {GlobalKey::APLICACION, "QOR:APLICACION", GlobalType::Text},
    {GlobalKey::PROCESO, "QOR:PROCESO", GlobalType::Text},
    {GlobalKey::CNFOPCION, "QOR:CNFOPCION", GlobalType::Text},
    {GlobalKey::OCULTAARBOL, "QOR:OCULTAARBOL", GlobalType::Text},
    {GlobalKey::BODEGA, "GLO:BODEGA", GlobalType::Text},
    {GlobalKey::BOTON, "GLO:BOTON", GlobalType::Text},
    {GlobalKey::FILTRADO, "GLO:FILTRADO", GlobalType::Text},
    {GlobalKey::A_ADI, "QOR:A_ADI", GlobalType::Byte},
    {GlobalKey::A_MOD, "QOR:A_MOD", GlobalType::Byte},
    {GlobalKey::A_BOR, "QOR:A_BOR", GlobalType::Byte},
    {GlobalKey::A_VERONLY, "QOR:A_VERONLY", GlobalType::Byte},
    {GlobalKey::QVARIA317, "GLO:QVARIA@317", GlobalType::Int32},
    {GlobalKey::GlobalRequest, "GlobalRequest", GlobalType::Byte},
}};

// Searched by name when a step is read and by kind in StepName, so a new StepKind needs a row here
// as well as a case in ReadStep.
constexpr std::array<std::pair<StepKind, std::string_view>, 14> kSteps = {{
    {StepKind::Init, "init"},     {StepKind::Kill, "kill"},     {StepKind::Open, "open"},
    {StepKind::Select, "select"}, {StepKind::Accept, "accept"}, {StepKind::Choose, "choose"},
    {StepKind::Type, "type"},     {StepKind::Tick, "tick"},     {StepKind::Key, "key"},
    {StepKind::Expand, "expand"}, {StepKind::Post, "post"},     {StepKind::Set, "set"},
    {StepKind::Close, "close"},   {StepKind::Snapshot, "snapshot"},
}};

// Both limits are held in 64 bits, so that a number from the file can be compared with them before
// it is narrowed.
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
    // The cast matters where char is signed: the bytes of a non-ASCII letter would be negative,
    // fall below 0x20 and come out as question marks.
    if (static_cast<unsigned char>(c) < 0x20) {
      out += '?';
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string Got(const json& value) {
  switch (value.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "a boolean";
    case json::value_t::string: return "a text";
    // The JSON library stores 1.0 and 1e3 as floating-point numbers, so they are described this
    // way and refused wherever an integer is expected.
    case json::value_t::number_float: return "a number with a fraction";
    // The library keeps negative and non-negative integers as two types, a difference that means
    // nothing to the reader of a message.
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: return "an integer";
    case json::value_t::array: return "an array";
    case json::value_t::object: return "an object";
    default: return "something else";
  }
}

// Line and column (from 1) of a byte offset.
std::pair<std::size_t, std::size_t> LineColumn(std::string_view text, std::size_t offset) {
  std::size_t line = 1;
  std::size_t column = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return {line, column};
}

// Offset of the first byte that is not part of well-formed UTF-8, or npos.
std::size_t FirstBadUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    std::size_t length = 1;
    // The lead byte gives only the expected length; IsValidUtf8 then judges the sequence. Bytes
    // that cannot start one, which are 0x80 to 0xC1 and 0xF5 upwards, reach the last branch and
    // are reported where they stand.
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
    } else if (lead >= 0x80) {
      return i;
    }
    // The length is compared first, so a sequence cut off by the end of the text is reported at
    // its lead byte. For "a" followed by a lone 0xC3, i is 1 and length 2, which exceeds the size
    // of 2, and the result is 1.
    if (i + length > bytes.size() || !IsValidUtf8(bytes.substr(i, length))) return i;
    i += length;
  }
  return std::string_view::npos;
}

// Walks the parsed tree from the top and builds the Scenario. Each helper takes the path of the
// key it reads, so that Fail can name it, and the step's index comes from step_, the only state.
// Nothing is returned on an error, because Fail throws.
class Reader {
 public:
  Scenario Read(const json& root) {
    if (!root.is_object()) Fail("", "a scenario is a JSON object, got " + Got(root));
    // All three keys are optional: an empty object gives a scenario with no globals, default
    // answers and no steps.
    Scenario scenario;
    for (const auto& [key, value] : root.items()) {
      if (key == "globals") {
        scenario.globals = ReadGlobals(value, "globals");
      } else if (key == "answers") {
        scenario.answers = ReadAnswers(value);
      } else if (key == "steps") {
        if (!value.is_array()) Fail("steps", "expected an array of steps, got " + Got(value));
        for (std::size_t i = 0; i < value.size(); ++i) {
          // Set before the step is read, so that a failure anywhere inside it carries this index.
          step_ = i;
          scenario.steps.push_back(ReadStep(value[i]));
        }
        // Without this, an error in a key that follows "steps" in the file would be blamed on the
        // last step.
        step_.reset();
      } else {
        Fail(key, "unknown top-level key");
      }
    }
    return scenario;
  }

 private:
  // Being noreturn, it lets Integer end without a return statement and lets callers use a value
  // straight after checking it.
  [[noreturn]] void Fail(std::string key, std::string reason) const {
    throw Malformed{ParseError{step_, std::move(key), std::move(reason)}};
  }

  const json& Object(const json& value, const std::string& key) const {
    if (!value.is_object()) Fail(key, "expected an object, got " + Got(value));
    return value;
  }

  std::int64_t Integer(const json& value, const std::string& key, std::int64_t low, std::int64_t high) const {
    const std::string range = "(" + std::to_string(low) + " to " + std::to_string(high) + ")";
    // Has to come before the signed test, which is true for unsigned numbers as well:
    // 18446744073709551615 read as signed would be -1 and pass as a 32-bit value. The lower bound
    // is not compared, because callers pass 0 or the 32-bit minimum and an unsigned number is
    // below neither.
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
    // The range is left out of the message when it is the full 32-bit one, and given when it is
    // narrower, such as (0 to 255).
    const bool whole = low == kInt32Min && high == kInt32Max;
    Fail(key, "expected an integer" + (whole ? std::string() : " " + range) + ", got " + Got(value));
  }

  std::string Text(const json& value, const std::string& key) const {
    if (!value.is_string()) Fail(key, "expected a text, got " + Got(value));
    return Latin1FromUtf8(value.get_ref<const std::string&>());
  }

  bool Boolean(const json& value, const std::string& key) const {
    if (!value.is_boolean()) Fail(key, "expected true or false, got " + Got(value));
    return value.get<bool>();
  }

  // For steps that take no argument, whose value must be an empty object. The first key found is
  // named under the step, so {"open": {"x": 1}} fails at "open.x".
  static void NoKeys(const json& value, const std::string& key, const Reader& reader) {
    reader.Object(value, key);
    if (!value.empty()) reader.Fail(key + "." + value.begin().key(), "unknown key");
  }

  // Serves both the top-level "globals" and the "set" step; where is the prefix that tells them
  // apart in an error. The settings keep the order of the file.
  GlobalSettings ReadGlobals(const json& value, const std::string& where) const {
    Object(value, where);
    GlobalSettings out;
    for (const auto& [name, v] : value.items()) {
      const std::string key = where + "." + name;
      const GlobalInfo* info = nullptr;
      for (const auto& g : kGlobals) {
        if (g.name == name) info = &g;
      }
      if (info == nullptr) Fail(key, "unknown global");
      switch (info->type) {
        case GlobalType::Text:
          out.push_back({info->key, Text(v, key)});
          break;
        case GlobalType::Byte:
          out.push_back({info->key, Integer(v, key, 0, 255)});
          break;
        case GlobalType::Int32:
          out.push_back({info->key, Integer(v, key, kInt32Min, kInt32Max)});
          break;
      }
    }
    return out;
  }

  Answers ReadAnswers(const json& value) const {
    Object(value, "answers");
    // Answers that the file leaves out keep the defaults of the struct.
    Answers out;
    for (const auto& [name, v] : value.items()) {
      const std::string key = "answers." + name;
      if (name == "O_VERIFI") {
        Object(v, key);
        for (const auto& [sub, w] : v.items()) {
          if (sub == "default") {
            out.verifyDefault = static_cast<std::uint8_t>(Integer(w, key + ".default", 0, 1));
          } else if (sub == "by_procedure") {
            Object(w, key + ".by_procedure");
            for (const auto& [procedure, answer] : w.items()) {
              const auto n = Integer(answer, key + ".by_procedure." + procedure, 0, 1);
              // Names are normalised before they are stored, so two spellings that become equal
              // share one entry and the later one wins. The search for duplicates compares keys as
              // written and does not see such a pair.
              out.verifyByProcedure[UpperClipped(Latin1FromUtf8(procedure))] = static_cast<std::uint8_t>(n);
            }
          } else {
            Fail(key + "." + sub, "unknown key");
          }
        }
      } else if (name == "LEERSPR") {
        out.spr = Text(v, key);
      } else if (name == "LEERSCC") {
        Object(v, key);
        for (const auto& [control, code] : v.items()) {
          // Control names are converted to Latin-1 but not normalised as the procedure names are,
          // so their case is kept.
          out.scc[Latin1FromUtf8(control)] = Text(code, key + "." + control);
        }
      } else if (name == "LEERVSV") {
        out.vsv = Text(v, key);
      } else if (name == "start_fails") {
        if (!v.is_array()) Fail(key, "expected an array of texts, got " + Got(v));
        for (std::size_t i = 0; i < v.size(); ++i) {
          out.startFails.insert(Text(v[i], key + "[" + std::to_string(i) + "]"));
        }
      } else if (name == "WINSLCBDG") {
        out.warehouse = Text(v, key);
      } else if (name == "message_box") {
        if (!v.is_array()) Fail(key, "expected an array of button codes, got " + Got(v));
        for (std::size_t i = 0; i < v.size(); ++i) {
          out.messageBox.push_back(
              static_cast<std::int32_t>(Integer(v[i], key + "[" + std::to_string(i) + "]", kInt32Min, kInt32Max)));
        }
      } else if (name == "run_program") {
        out.runProgram = Boolean(v, key);
      } else {
        Fail(key, "unknown answer");
      }
    }
    return out;
  }

  Step ReadStep(const json& value) const {
    if (!value.is_object()) Fail("", "a step is an object with one key, got " + Got(value));
    if (value.size() != 1) {
      if (value.empty()) Fail("", "a step is an object with one key, got none");
      auto it = value.begin();
      ++it;
      // Blames the second key, since the first could have stood alone. For {"open": {}, "close":
      // {}} as the first step the message is: steps[0] "close": a step has one key, and this one
      // comes after "open".
      Fail(it.key(), "a step has one key, and this one comes after " + Quoted(value.begin().key()));
    }
    const std::string name = value.begin().key();
    const json& v = value.begin().value();
    Step step;
    // A new Step already has the kind Snapshot, so the kind alone could not tell an unknown name
    // from "snapshot".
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
          if (sub != "errors" && sub != "ini") Fail(key, "unknown key");
          // Null and an absent key both end as false; only the text "host" asks for the runner's
          // own object.
          bool host = false;
          if (w.is_string() && w.get_ref<const std::string&>() == "host") {
            host = true;
          } else if (!w.is_null()) {
            Fail(key, "expected \"host\" or null, got " +
                          (w.is_string() ? Quoted(w.get_ref<const std::string&>()) : Got(w)));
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
        if (!v.is_array() || v.size() != 2) Fail(name, "expected [row, true or false], got " + Got(v));
        // The elements have paths of their own, so a wrong row is reported at "expand[0]" and a
        // wrong state at "expand[1]".
        step.number = static_cast<std::int32_t>(Integer(v[0], name + "[0]", kInt32Min, kInt32Max));
        step.open = Boolean(v[1], name + "[1]");
        break;
      case StepKind::Set:
        step.globals = ReadGlobals(v, name);
        break;
    }
    return step;
  }

  // Index of the step being read, empty outside "steps"; Fail copies it into each error.
  std::optional<std::size_t> step_;
};

// Finds keys that appear twice in one object, which the JSON reader would silently merge,
// and says where the first one is.
class DuplicateFinder {
 public:
  // Called by the JSON parser for each event while the text is read. The frames mirror the objects
  // and arrays open at that moment, which gives the path of a repeated key without a second pass.
  bool operator()(int /*depth*/, json::parse_event_t event, json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
      case json::parse_event_t::array_start:
        // Counts the new object or array in the array that encloses it, so it has to run before
        // its own frame is pushed.
        CountElement();
        frames_.push_back({event == json::parse_event_t::array_start, {}, {}, 0});
        break;
      case json::parse_event_t::object_end:
      case json::parse_event_t::array_end:
        if (!frames_.empty()) frames_.pop_back();
        break;
      case json::parse_event_t::key:
        if (!frames_.empty() && parsed.is_string()) {
          auto& frame = frames_.back();
          frame.key = parsed.get<std::string>();
          // Only the first repeated key is kept. Its path is worked out at once, because the
          // frames change as soon as the parser moves on.
          if (!frame.keys.insert(frame.key).second && !found_) found_ = Where();
        }
        break;
      case json::parse_event_t::value:
        // This event comes for plain values only; objects and arrays were counted when they
        // opened.
        CountElement();
        break;
    }
    // Returning true keeps the value in the tree; false would make the parser drop it.
    return true;
  }

  const std::optional<ParseError>& Found() const { return found_; }

 private:
  struct Frame {
    bool array;
    std::set<std::string> keys;
    // The key read last in this object, and so the one whose value any deeper frame belongs to.
    std::string key;
    // Elements begun so far, so the one being read has the index elements - 1.
    std::size_t elements;
  };

  void CountElement() {
    if (!frames_.empty() && frames_.back().array) ++frames_.back().elements;
  }

  // Builds the path from the open frames. If the second step is a "set" that gives QOR:PASO twice,
  // the frames are the root at "steps", the array with 2 elements, the step at "set" and the
  // globals at "QOR:PASO". The step becomes 1, the loop starts at frame 2, and the key is
  // "set.QOR:PASO".
  ParseError Where() const {
    ParseError error;
    std::size_t from = 0;
    // Three frames mean that a step is open inside the array, so its count is at least 1 and the
    // subtraction cannot wrap.
    if (frames_.size() >= 3 && !frames_[0].array && frames_[0].key == "steps" && frames_[1].array) {
      error.step = frames_[1].elements - 1;
      from = 2;
    }
    for (std::size_t i = from; i < frames_.size(); ++i) {
      if (frames_[i].array) {
        error.key += "[" + std::to_string(frames_[i].elements - 1) + "]";
      } else {
        // A dot goes before a name but not before an index, which gives paths like
        // "answers.message_box[0]".
        if (!error.key.empty()) error.key += ".";
        error.key += frames_[i].key;
      }
    }
    error.reason = "this key appears twice";
    return error;
  }

  std::vector<Frame> frames_;
  std::optional<ParseError> found_;
};

}  // namespace

// The table has static storage, so the span stays valid for the whole run.
std::span<const GlobalInfo> Globals() { return kGlobals; }

std::string_view StepName(StepKind kind) {
  for (const auto& [k, name] : kSteps) {
    if (k == kind) return name;
  }
  return "?";
}

std::string ParseError::Message() const {
  // The step and the key are each left out when absent; with neither, the message is the reason
  // alone, with no colon before it.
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
    // Checked before parsing, so that bad bytes get a position of their own and later code can
    // take keys and texts to be valid UTF-8.
    if (const auto bad = FirstBadUtf8(text); bad != std::string_view::npos) {
      const auto [line, column] = LineColumn(text, bad);
      return ParseError{std::nullopt, "", "not valid UTF-8 at line " + std::to_string(line) + ", column " +
                                              std::to_string(column) + " (byte " + std::to_string(bad) + ")"};
    }
    DuplicateFinder duplicates;
    json root;
    try {
      // The parser takes its callback by value. Without std::ref it would fill a copy, and
      // duplicates would stay empty.
      root = json::parse(text.begin(), text.end(), std::ref(duplicates));
    } catch (const json::parse_error& e) {
      // The library counts bytes from 1 while LineColumn takes an offset from 0; a position of 0
      // is kept from wrapping below zero.
      const auto [line, column] = LineColumn(text, e.byte > 0 ? e.byte - 1 : 0);
      return ParseError{std::nullopt, "",
                        "not valid JSON at line " + std::to_string(line) + ", column " + std::to_string(column)};
    } catch (const json::out_of_range&) {
      // A number too large for any type ("1e999") is thrown apart from the syntax errors.
      return ParseError{std::nullopt, "", "not valid JSON: a number too large to read"};
    }
    // Looked at once the whole text has parsed, so a syntax error is reported ahead of a repeated
    // key, and a repeated key ahead of a wrong name or value.
    if (duplicates.Found()) return *duplicates.Found();
    return Reader{}.Read(root);
  } catch (const Malformed& m) {
    // Malformed does not derive from std::exception, so the handler below would not catch it.
    return m.error;
  } catch (const std::exception&) {
    return ParseError{std::nullopt, "", "the scenario could not be read (out of memory)"};
  }
}

}  // namespace kw::scenario
