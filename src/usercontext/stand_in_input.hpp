// Reading the files that say how the stand-in modules answer (the demo's profile, the
// scenario runner's scenarios): one bounded read, one checked JSON parse, one reader of the
// "answers" object, with one set of limits and one form of error for both.
//
// Limits: at most kInputLimit bytes from a file, a device or standard input; objects and
// arrays nested at most kNestingLimit deep; a key at most once in an object; UTF-8 only.
// An error names the key's path ("answers.LEERSCC.?Button1") and says what is wrong in
// one line, never quoting a value of the file (it may hold the password).
// Plain functions: any thread; nothing here throws but InputError, and only where said.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <variant>

#include "usercontext/recording_siblings.hpp"

namespace kw::usercontext {

// Keeps the file's order of keys, so that an error names the first wrong key as written.
// Declared only: a unit that reads the values includes <nlohmann/json.hpp> itself.
using InputJson = nlohmann::ordered_json;

constexpr std::size_t kInputLimit = std::size_t{4} << 20;  // 4 MiB
constexpr std::size_t kNestingLimit = 64;

struct InputError {
  std::string key;  // the path of the key, empty for the file as a whole
  std::string reason;

  // `"answers.LEERSPR": expected a text, got an integer`, or the reason alone.
  std::string Message() const;
};

// The file's bytes, at most kInputLimit of them; "-" reads standard input. An error is a
// reason without the file's name: "cannot be read: Is a directory", "is larger than 4 MiB".
[[nodiscard]] std::variant<std::string, InputError> ReadInput(const std::string& path);

// The text parsed: valid UTF-8, valid JSON, within the limits, no key twice in an object.
[[nodiscard]] std::variant<InputJson, InputError> ParseInput(std::string_view text);

// Checked values; each throws InputError naming `key`.
const InputJson& ExpectObject(const InputJson& value, const std::string& key);
// A text of at most `width` characters once in Latin-1, returned in Latin-1.
std::string ExpectText(const InputJson& value, const std::string& key, std::size_t width);
// A text as Latin-1 from a key of the file (already known to be UTF-8).
std::string KeyText(const std::string& utf8, const std::string& key, std::size_t width);
std::int64_t ExpectInteger(const InputJson& value, const std::string& key, std::int64_t low, std::int64_t high);
bool ExpectBoolean(const InputJson& value, const std::string& key);
// "a text", "an integer", ... for the reasons.
std::string KindOf(const InputJson& value);

// The widths the stand-ins' answers may have: every answer is a text of the service's
// width, whatever part of it the module reads (two characters of a rights answer, one
// of the rights mode); a control's name has the width the module passes.
constexpr std::size_t kAnswerWidth = 255;
constexpr std::size_t kControlWidth = 41;

// Reads the "answers" object (at `key`) into `out`: "O_VERIFI" {"default", "by_procedure"},
// "LEERSPR", "LEERSCC", "LEERVSV" and "start_fails" (upper case, trailing blanks cut).
// Any other key is offered to `extra`, which returns false for one it does
// not know either. Throws InputError.
using ExtraAnswer = std::function<bool(const std::string& name, const InputJson& value, const std::string& key)>;
void ReadAnswers(const InputJson& value, const std::string& key, StandInAnswers& out, const ExtraAnswer& extra = {});

}  // namespace kw::usercontext
