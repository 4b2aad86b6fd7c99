/*
 * Turns a JSON profile into a Profile and back. LoadProfile reads a file and hands its text to
 * ParseProfile, which passes each top-level section to its own parser. Those parsers share one
 * Checker, which validates every value, converts texts from UTF-8 to Latin-1 and keeps the first
 * fault with the dotted key where it arose. After a fault the parsers stop and the half-filled
 * Profile is dropped, so a caller gets a whole profile or an error. ProfileToJson writes the same
 * shape with texts back in UTF-8, and SaveProfile stores it.
 */
#include "profile.hpp"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "runtime/fixed_text.hpp"
#include "runtime/latin1.hpp"
#include "runtime/safe_save.hpp"
#include "usercontext/global_names.hpp"

namespace kw::demo {

namespace {

using nlohmann::json;

constexpr std::size_t kAnswerWidth = 255;
constexpr std::size_t kControlWidth = 41;
constexpr std::size_t kCodeWidth = 2;
constexpr std::size_t kWarehouseNameWidth = 60;
// Counted in UTF-8 bytes, since the external program's path is not converted; the widths above
// count Latin-1 characters.
constexpr std::size_t kPathWidth = 4096;

// Collects the first fault; every check after it is skipped.
class Checker {
 public:
  explicit Checker(std::string_view file) : file_(file) {}

  // The error text doubles as the failure flag: Fail joins fixed separators into it, so it is not
  // empty after a fault even if the key and file name are.
  bool Failed() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }

  void Fail(const std::string& key, std::string_view what) {
    if (Failed()) return;
    // A key comes from the file and may hold line breaks; the error stays one line.
    std::string shown = key;
    for (char& c : shown) {
      // The cast matters where char is signed: the bytes of an accented UTF-8 letter would be
      // negative there, compare below 0x20 and be replaced too.
      if (static_cast<unsigned char>(c) < 0x20) c = '?';
    }
    error_ = file_ + ": " + shown + ": " + std::string(what);
  }

  // A text of at most `width` characters once in Latin-1.
  std::optional<std::string> Text(const json& value, const std::string& key, std::size_t width) {
    if (!value.is_string()) {
      Fail(key, "must be a text");
      return std::nullopt;
    }
    const auto& utf8 = value.get_ref<const std::string&>();
    if (!IsValidUtf8(utf8)) {
      Fail(key, "is not valid UTF-8");
      return std::nullopt;
    }
    std::string latin1 = Latin1FromUtf8(utf8);
    // Converting back shows any loss: Latin-1 ends at U+00FF, so a character such as the euro sign
    // (U+20AC) cannot return as it was, and the two texts differ.
    if (Utf8FromLatin1(latin1) != utf8) {
      Fail(key, "holds a character outside Latin-1");
      return std::nullopt;
    }
    // Measured after the conversion, so that "ñ", two bytes in UTF-8, counts as one character.
    if (latin1.size() > width) {
      Fail(key, "is longer than " + std::to_string(width) + " characters");
      return std::nullopt;
    }
    return latin1;
  }

  // Bounds are inclusive. `high` must not be negative, because it is cast to unsigned for the
  // first comparison.
  std::optional<std::int64_t> Integer(const json& value, const std::string& key, std::int64_t low,
                                      std::int64_t high) {
    // True for signed and unsigned integers alike; 3.0 is stored as a floating-point number and is
    // refused.
    if (!value.is_number_integer()) {
      Fail(key, "must be a whole number");
      return std::nullopt;
    }
    const bool isUnsigned = value.is_number_unsigned();
    // Large values must be caught before the cast to signed: 18446744073709551615 would become -1
    // there and pass a range that admits negative numbers.
    if (isUnsigned && value.get<std::uint64_t>() > static_cast<std::uint64_t>(high)) {
      Fail(key, "is out of range " + std::to_string(low) + ".." + std::to_string(high));
      return std::nullopt;
    }
    const std::int64_t n = isUnsigned ? static_cast<std::int64_t>(value.get<std::uint64_t>())
                                      : value.get<std::int64_t>();
    if (n < low || n > high) {
      Fail(key, "is out of range " + std::to_string(low) + ".." + std::to_string(high));
      return std::nullopt;
    }
    return n;
  }

  bool Object(const json& value, const std::string& key) {
    if (value.is_object()) return true;
    Fail(key, "must be an object");
    return false;
  }

 private:
  std::string file_;
  std::string error_;
};

// Builds the path shown in errors, one level per call, for example "answers.O_VERIFI.default".
std::string Join(const std::string& a, const std::string& b) { return a + "." + b; }

void ParseGlobals(const json& globals, Checker& check, Profile& out) {
  if (!check.Object(globals, "globals")) return;
  for (const auto& [name, value] : globals.items()) {
    const std::string key = Join("globals", name);
    // The table of globals decides which type and width a name takes; a name it does not hold
    // fails the whole profile.
    const auto* g = usercontext::FindGlobal(name);
    if (g == nullptr) {
      check.Fail(key, "is not a known global");
    } else if (g->kind == usercontext::GlobalKind::Text) {
      if (auto text = check.Text(value, key, g->width)) out.texts[name] = *text;
    } else if (g->kind == usercontext::GlobalKind::Byte) {
      if (auto n = check.Integer(value, key, 0, 255)) out.bytes[name] = static_cast<std::uint8_t>(*n);
    } else {
      // A global that is neither Text nor Byte lands in this single optional field, which
      // ProfileToJson writes only when it is set.
      if (auto n = check.Integer(value, key, INT32_MIN, INT32_MAX)) out.qvaria317 = static_cast<std::int32_t>(*n);
    }
    if (check.Failed()) return;
  }
}

void ParseAnswers(const json& answers, Checker& check, Profile& out) {
  if (!check.Object(answers, "answers")) return;
  for (const auto& [name, value] : answers.items()) {
    const std::string key = Join("answers", name);
    if (name == "O_VERIFI") {
      if (!check.Object(value, key)) return;
      for (const auto& [part, v] : value.items()) {
        const std::string partKey = Join(key, part);
        if (part == "default") {
          if (auto n = check.Integer(v, partKey, 0, 1)) out.verifyDefault = static_cast<std::uint8_t>(*n);
        } else if (part == "by_procedure") {
          if (!check.Object(v, partKey)) return;
          for (const auto& [procedure, answer] : v.items()) {
            const std::string procKey = Join(partKey, procedure);
            // The procedure's name is a JSON key, hence a plain string; wrapping it in json lets
            // Text apply the same encoding and width checks as for a value.
            auto procName = check.Text(json(procedure), procKey, kAnswerWidth);
            auto n = check.Integer(answer, procKey, 0, 1);
            // Stored under the UpperClipped form, so names that differ only in what it removes
            // share one entry. Both name and answer must have passed; if both fail, Fail keeps the
            // name's fault.
            if (procName && n) out.verifyByProcedure[UpperClipped(*procName)] = static_cast<std::uint8_t>(*n);
          }
        } else {
          check.Fail(partKey, "is not a known key");
        }
        if (check.Failed()) return;
      }
    } else if (name == "LEERSPR") {
      if (auto t = check.Text(value, key, kAnswerWidth)) out.spr = *t;
    } else if (name == "LEERVSV") {
      if (auto t = check.Text(value, key, kAnswerWidth)) out.vsv = *t;
    } else if (name == "LEERSCC") {
      if (!check.Object(value, key)) return;
      for (const auto& [control, code] : value.items()) {
        const std::string controlKey = Join(key, control);
        auto controlName = check.Text(json(control), controlKey, kControlWidth);
        auto codeText = check.Text(code, controlKey, kCodeWidth);
        // Unlike procedure names, the control's name is stored as written, without UpperClipped.
        if (controlName && codeText) out.scc[*controlName] = *codeText;
        if (check.Failed()) return;
      }
    } else if (name == "start_fails") {
      if (!value.is_array()) {
        check.Fail(key, "must be a list of procedure names");
        return;
      }
      for (std::size_t i = 0; i < value.size(); ++i) {
        if (auto t = check.Text(value[i], key + "[" + std::to_string(i) + "]", kAnswerWidth)) {
          out.startFails.insert(UpperClipped(*t));
        }
        if (check.Failed()) return;
      }
    } else {
      check.Fail(key, "is not a known answer");
    }
    if (check.Failed()) return;
  }
}

void ParseWarehouses(const json& list, Checker& check, Profile& out) {
  if (!list.is_array()) {
    check.Fail("warehouses", "must be a list");
    return;
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string key = "warehouses[" + std::to_string(i) + "]";
    const json& item = list[i];
    if (!check.Object(item, key)) return;
    Warehouse w;
    // Tells an absent code from a blank one, which get different errors. A missing name is
    // accepted and stays as Warehouse initialises it.
    bool hasCode = false;
    for (const auto& [part, v] : item.items()) {
      const std::string partKey = Join(key, part);
      if (part == "code") {
        if (auto t = check.Text(v, partKey, 20)) {
          w.code = *t;
          hasCode = true;
          // Clip serves only this test; the code is stored as it was given.
          if (Clip(w.code).empty()) check.Fail(partKey, "must not be blank");
        }
      } else if (part == "name") {
        if (auto t = check.Text(v, partKey, kWarehouseNameWidth)) w.name = *t;
      } else {
        check.Fail(partKey, "is not a known key");
      }
      if (check.Failed()) return;
    }
    if (!hasCode) {
      check.Fail(Join(key, "code"), "is missing");
      return;
    }
    out.warehouses.push_back(std::move(w));
  }
}

// The reverse of Checker::Text. Needed for every Latin-1 text, since dump throws on a string that
// is not valid UTF-8.
json TextJson(const std::string& latin1) { return Utf8FromLatin1(latin1); }

}  // namespace

// `fileName` only labels the errors; nothing is opened here. `error` is written only when the
// result is empty.
std::optional<Profile> ParseProfile(std::string_view text, std::string_view fileName, std::string& error) {
  Checker check(fileName);
  json root;
  try {
    root = json::parse(text.begin(), text.end());
  } catch (const json::parse_error& e) {
    // The parser's own message quotes the input, which may hold the password.
    error = std::string(fileName) + ": not valid JSON (at byte " + std::to_string(e.byte) + ")";
    return std::nullopt;
  } catch (const json::out_of_range&) {
    // A number too large for any type ("1e999") is thrown apart from the syntax errors.
    error = std::string(fileName) + ": not valid JSON (a number too large to read)";
    return std::nullopt;
  }
  if (!root.is_object()) {
    error = std::string(fileName) + ": (top level): must be an object";
    return std::nullopt;
  }
  // Sections are optional: one that is absent leaves its fields as Profile initialises them.
  Profile out;
  for (const auto& [name, value] : root.items()) {
    if (name == "globals") {
      ParseGlobals(value, check, out);
    } else if (name == "answers") {
      ParseAnswers(value, check, out);
    } else if (name == "warehouses") {
      ParseWarehouses(value, check, out);
    } else if (name == "external_program") {
      if (value.is_string()) {
        // Kept as UTF-8, without the Latin-1 conversion, so a path may hold characters that other
        // texts may not.
        const auto& path = value.get_ref<const std::string&>();
        if (path.size() > kPathWidth) check.Fail(name, "is too long");
        else if (!IsValidUtf8(path)) check.Fail(name, "is not valid UTF-8");
        else out.externalProgram = path;
      } else {
        check.Fail(name, "must be a text");
      }
    } else {
      check.Fail(name, "is not a known key");
    }
    if (check.Failed()) break;
  }
  if (check.Failed()) {
    error = check.Error();
    return std::nullopt;
  }
  return out;
}

std::optional<Profile> LoadProfile(const std::filesystem::path& path, std::string& error) {
  const std::string name = path.string();
  std::error_code ec;
  // Asked first because on Linux a directory can be opened for reading and fails only when read.
  // An error in this query counts as "not a directory" and is left for the open below to report.
  if (std::filesystem::is_directory(path, ec)) {
    error = name + ": cannot be read: is a directory";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = name + ": cannot be read: " + std::generic_category().message(errno);
    return std::nullopt;
  }
  std::ostringstream contents;
  // An empty file leaves `contents` empty, and ParseProfile then refuses it as invalid JSON.
  contents << in.rdbuf();
  if (in.bad()) {
    error = name + ": cannot be read";
    return std::nullopt;
  }
  return ParseProfile(contents.str(), name, error);
}

// Must use the keys ParseProfile knows, since it refuses unknown ones: a new field needs a change
// in both. Empty lists and maps are still written; only an unset qvaria317 and an empty external
// program are left out.
std::string ProfileToJson(const Profile& p) {
  json root = json::object();
  json globals = json::object();
  for (const auto& [name, value] : p.texts) globals[name] = TextJson(value);
  for (const auto& [name, value] : p.bytes) globals[name] = value;
  if (p.qvaria317) globals[std::string(kQvariaKey)] = *p.qvaria317;
  root["globals"] = globals;

  json answers = json::object();
  json verify = json::object();
  verify["default"] = p.verifyDefault;
  json byProcedure = json::object();
  for (const auto& [name, value] : p.verifyByProcedure) byProcedure[Utf8FromLatin1(name)] = value;
  verify["by_procedure"] = byProcedure;
  answers["O_VERIFI"] = verify;
  answers["LEERSPR"] = TextJson(p.spr);
  json scc = json::object();
  for (const auto& [control, code] : p.scc) scc[Utf8FromLatin1(control)] = TextJson(code);
  answers["LEERSCC"] = scc;
  answers["LEERVSV"] = TextJson(p.vsv);
  json fails = json::array();
  for (const auto& name : p.startFails) fails.push_back(TextJson(name));
  answers["start_fails"] = fails;
  root["answers"] = answers;

  json warehouses = json::array();
  // Each inner pair starts with a string, so the JSON library reads the braces as an object with
  // two members, not as a list of lists.
  for (const auto& w : p.warehouses) warehouses.push_back({{"code", TextJson(w.code)}, {"name", TextJson(w.name)}});
  root["warehouses"] = warehouses;
  if (!p.externalProgram.empty()) root["external_program"] = p.externalProgram;
  return root.dump(2) + "\n";
}

bool SaveProfile(const std::filesystem::path& path, const Profile& profile, std::string& error) {
  // The profile holds the password: a new one is readable by its owner only.
  auto saved = SafeSave(path, ProfileToJson(profile), 0600);
  if (!saved) error = std::move(saved.error);
  // Still valid after the move above, which takes only the error text.
  return saved.saved;
}

}  // namespace kw::demo
