/*
 * Turns a profile's JSON text into a Profile and back. LoadProfile reads the file and hands the
 * text to ParseProfile, where ReadProfile sends each top-level key to its reader. The readers
 * throw InputError with the path of the offending key, and ParseProfile turns that into a Failure,
 * so a half-filled Profile is never returned. ProfileToJson writes the same keys, which means a
 * key added on one side has to be added on the other. Texts are Latin-1 in memory and UTF-8 in the
 * file, except the external program's path, which stays UTF-8 throughout.
 */
#include "demo/profile.hpp"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <system_error>

#include "runtime/fixed_text.hpp"
#include "runtime/latin1.hpp"
#include "runtime/safe_save.hpp"
#include "usercontext/global_names.hpp"
#include "usercontext/stand_in_input.hpp"

namespace kw::demo {

namespace {

using nlohmann::json;
using usercontext::ExpectInteger;
using usercontext::ExpectObject;
using usercontext::ExpectText;
using usercontext::InputError;
using usercontext::InputJson;

constexpr std::size_t kWarehouseCodeWidth = 20;
constexpr std::size_t kWarehouseNameWidth = 60;
constexpr std::size_t kPathWidth = 4096;

// Each value is checked against the kind that FindGlobal reports for its name: a text against that
// global's own width, a number against the range of its type. A Byte of 256 is therefore refused
// rather than wrapped to 0.
void ReadGlobals(const InputJson& globals, Profile& out) {
  ExpectObject(globals, "globals");
  for (const auto& [name, value] : globals.items()) {
    const std::string key = "globals." + name;
    const auto* g = usercontext::FindGlobal(name);
    if (g == nullptr) throw InputError{key, "unknown global"};
    switch (g->kind) {
      case usercontext::GlobalKind::Text:
        out.globals[name] = ExpectText(value, key, g->width);
        break;
      case usercontext::GlobalKind::Byte:
        out.globals[name] = ExpectInteger(value, key, 0, 255);
        break;
      case usercontext::GlobalKind::Int32:
        out.globals[name] = ExpectInteger(value, key, INT32_MIN, INT32_MAX);
        break;
    }
  }
}

void ReadWarehouses(const InputJson& list, Profile& out) {
  if (!list.is_array()) throw InputError{"warehouses", "expected an array, got " + usercontext::KindOf(list)};
  for (std::size_t i = 0; i < list.size(); ++i) {
    // Positions count from 0, so a bad code in the second warehouse is reported under
    // "warehouses[1].code".
    const std::string key = "warehouses[" + std::to_string(i) + "]";
    ExpectObject(list[i], key);
    Warehouse w;
    bool hasCode = false;
    for (const auto& [part, v] : list[i].items()) {
      const std::string partKey = key + "." + part;
      if (part == "code") {
        w.code = ExpectText(v, partKey, kWarehouseCodeWidth);
        // A code of blanks only is refused as well as an empty one. A missing name, by contrast,
        // is accepted and stays empty.
        if (Clip(w.code).empty()) throw InputError{partKey, "must not be blank"};
        hasCode = true;
      } else if (part == "name") {
        w.name = ExpectText(v, partKey, kWarehouseNameWidth);
      } else {
        throw InputError{partKey, "unknown key"};
      }
    }
    // Can only be known once all the keys have been seen, since JSON keys may come in any order.
    if (!hasCode) throw InputError{key + ".code", "is missing"};
    out.warehouses.push_back(std::move(w));
  }
}

// Every key is optional and an absent one leaves the default, so "{}" is a valid profile. An
// unknown key is an error, which catches misspellings that would otherwise silently leave a
// default in place.
Profile ReadProfile(const InputJson& root) {
  if (!root.is_object()) throw InputError{"", "a profile is a JSON object, got " + usercontext::KindOf(root)};
  Profile out;
  for (const auto& [name, value] : root.items()) {
    if (name == "globals") {
      ReadGlobals(value, out);
    } else if (name == "answers") {
      usercontext::ReadAnswers(value, "answers", out.answers);
    } else if (name == "warehouses") {
      ReadWarehouses(value, out);
    } else if (name == "external_program") {
      if (!value.is_string()) throw InputError{name, "expected a text, got " + usercontext::KindOf(value)};
      // Taken as it stands, without ExpectText, so the limit counts UTF-8 bytes: an accented
      // letter such as "é" uses two of the 4096.
      const auto& path = value.get_ref<const std::string&>();
      if (path.size() > kPathWidth) throw InputError{name, "is longer than " + std::to_string(kPathWidth) + " bytes"};
      out.externalProgram = path;
    } else if (name == "show_withheld_names") {
      if (!value.is_boolean()) throw InputError{name, "expected true or false, got " + usercontext::KindOf(value)};
      out.showWithheldNames = value.get<bool>();
    } else {
      throw InputError{name, "unknown key"};
    }
  }
  return out;
}

// The JSON library throws when it dumps a string that is not valid UTF-8, so Latin-1 texts have to
// pass through here, or through Utf8FromLatin1 for keys, before they enter the document.
json TextJson(const std::string& latin1) { return Utf8FromLatin1(latin1); }

}  // namespace

Result<Profile> ParseProfile(std::string_view text, std::string_view fileName) {
  const auto fail = [&](const InputError& e) { return Failure{std::string(fileName) + ": " + e.Message()}; };
  auto parsed = usercontext::ParseInput(text);
  if (const auto* e = std::get_if<InputError>(&parsed)) return fail(*e);
  try {
    return ReadProfile(std::get<InputJson>(parsed));
  } catch (const InputError& e) {
    // Thrown by the readers after the text has already parsed as JSON; syntax errors arrive
    // through the variant above instead.
    return fail(e);
  } catch (const std::exception&) {
    // The exception's own text is dropped, so the library's wording never reaches the message.
    return fail(InputError{"", "could not be read (out of memory)"});
  }
}

Result<Profile> LoadProfile(const std::filesystem::path& path) {
  auto read = usercontext::ReadInput(path.string());
  if (const auto* e = std::get_if<InputError>(&read)) return Failure{path.string() + ": " + e->Message()};
  return ParseProfile(std::get<std::string>(read), path.string());
}

std::string ProfileToJson(const Profile& p) {
  // Containers are created explicitly as objects or arrays because a default json value is null:
  // with no globals the file must show "{}".
  json root = json::object();
  json globals = json::object();
  for (const auto& [name, value] : p.globals) {
    if (const auto* text = std::get_if<std::string>(&value)) {
      globals[name] = TextJson(*text);
    } else {
      globals[name] = std::get<std::int64_t>(value);
    }
  }
  root["globals"] = globals;

  json answers = json::object();
  json verify = json::object();
  const auto& a = p.answers;
  verify["default"] = a.verifyDefault;
  json byProcedure = json::object();
  for (const auto& [name, value] : a.verifyByProcedure) byProcedure[Utf8FromLatin1(name)] = value;
  verify["by_procedure"] = byProcedure;
  answers["O_VERIFI"] = verify;
  answers["LEERSPR"] = TextJson(a.spr);
  json scc = json::object();
  for (const auto& [control, code] : a.scc) scc[Utf8FromLatin1(control)] = TextJson(code);
  answers["LEERSCC"] = scc;
  answers["LEERVSV"] = TextJson(a.vsv);
  json fails = json::array();
  for (const auto& name : a.startFails) fails.push_back(TextJson(name));
  answers["start_fails"] = fails;
  root["answers"] = answers;

  // Must be an array even when empty, since ReadWarehouses refuses anything else, null included.
  json warehouses = json::array();
  for (const auto& w : p.warehouses) warehouses.push_back({{"code", TextJson(w.code)}, {"name", TextJson(w.name)}});
  root["warehouses"] = warehouses;
  // This key and the next are written only when they differ from the default; reading the file
  // back gives the same values without them.
  if (!p.externalProgram.empty()) root["external_program"] = p.externalProgram;
  if (p.showWithheldNames) root["show_withheld_names"] = true;
  return root.dump(2) + "\n";
}

// QOR045 in the siblings saves the same ProfileToJson text by another route, SavePrivateFile, so a
// change to the saving options here does not reach it.
Result<void> SaveProfile(const std::filesystem::path& path, const Profile& profile) {
  // The profile holds the password: it is readable by its owner only, whatever an older
  // file's mode was.
  auto saved = SafeSave(path, ProfileToJson(profile), SaveOptions{.mode = 0600, .keepMode = false});
  if (!saved) return Failure{std::move(saved.error)};
  return {};
}

}  // namespace kw::demo
