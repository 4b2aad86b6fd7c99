#include "usercontext/stand_in_input.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "runtime/fixed_text.hpp"
#include "runtime/latin1.hpp"

namespace kw::usercontext {
namespace {

// A key comes from the file and may hold line breaks; a message stays one line.
std::string OneLine(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // The cast matters where char is signed: without it the bytes of a non-ASCII letter would be
    // negative and turn into question marks too.
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  }
  return out;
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
    // The lead byte fixes the length. Bytes 0x80 to 0xC1 and those from 0xF5 up cannot begin a
    // character and are reported at once.
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
    } else if (lead >= 0x80) {
      return i;
    }
    // The length test comes first, for a character cut off at the end: "a" followed by a lone 0xC3
    // needs 3 bytes, has 2, and yields offset 1.
    if (i + length > bytes.size() || !IsValidUtf8(bytes.substr(i, length))) return i;
    i += length;
  }
  return std::string_view::npos;
}

// Watches the parse: refuses nesting beyond the limit as it opens, and finds a key that
// appears twice in one object, which the JSON reader would silently merge.
class Watcher {
 public:
  bool operator()(int /*depth*/, InputJson::parse_event_t event, InputJson& parsed) {
    switch (event) {
      case InputJson::parse_event_t::object_start:
      case InputJson::parse_event_t::array_start:
        // Counted before the new frame is pushed, so that the container counts as an element of
        // the array around it.
        CountElement();
        // Tested before the push, so exactly kNestingLimit open levels are accepted and the next
        // one is refused.
        if (frames_.size() >= kNestingLimit) {
          throw InputError{"", "nested deeper than " + std::to_string(kNestingLimit) + " levels"};
        }
        frames_.push_back({event == InputJson::parse_event_t::array_start, {}, {}, 0});
        break;
      case InputJson::parse_event_t::object_end:
      case InputJson::parse_event_t::array_end:
        if (!frames_.empty()) frames_.pop_back();
        break;
      case InputJson::parse_event_t::key:
        if (!frames_.empty() && parsed.is_string()) {
          auto& frame = frames_.back();
          frame.key = parsed.get<std::string>();
          // The key is stored in the frame before this test, so Where already ends in the repeated
          // name.
          if (!frame.keys.insert(frame.key).second) throw InputError{Where(), "this key appears twice"};
        }
        break;
      case InputJson::parse_event_t::value:
        CountElement();
        break;
    }
    // Returning false would make the parser drop the value; problems are reported by throwing
    // instead.
    return true;
  }

 private:
  // One open object or array. Objects use `keys` and `key`, the latter being the one last read;
  // arrays use `elements`, the number of elements begun so far.
  struct Frame {
    bool array;
    std::set<std::string> keys;
    std::string key;
    std::size_t elements;
  };

  void CountElement() {
    if (!frames_.empty() && frames_.back().array) ++frames_.back().elements;
  }

  // Builds the path from the outermost frame inwards. For [{"a":1},{"b":1,"b":2}] the array has
  // begun 2 elements, so the path is "[1]" and then ".b".
  std::string Where() const {
    std::string key;
    for (const auto& frame : frames_) {
      if (frame.array) {
        if (frame.elements > 0) key += "[" + std::to_string(frame.elements - 1) + "]";
      } else {
        if (!key.empty()) key += ".";
        key += frame.key;
      }
    }
    return key;
  }

  std::vector<Frame> frames_;
};

std::string Why(int error) { return std::strerror(error); }

}  // namespace

std::string InputError::Message() const {
  if (key.empty()) return reason;
  return "\"" + OneLine(key) + "\": " + reason;
}

std::variant<std::string, InputError> ReadInput(const std::string& path) {
  const bool standardInput = path == "-";
  // The path "-" means standard input, which belongs to the process and is therefore not closed
  // below.
  const int fd = standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return InputError{"", "cannot be read: " + Why(errno)};
  std::string text;
  // An empty reason means no failure so far; the checks after the loop and the final return depend
  // on it.
  InputError error;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    error.reason = "cannot be read: " + Why(EISDIR);
  } else {
    // One byte past the limit tells a file that is too large from one that fills it.
    char buffer[64 * 1024];
    // Lets a file of exactly kInputLimit bytes reach the read that returns 0. The text can pass
    // the limit by at most one buffer before the loop ends.
    while (text.size() <= kInputLimit) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0) {
        // A signal interrupted the read before any data came, so it is repeated.
        if (errno == EINTR) continue;
        error.reason = "cannot be read: " + Why(errno);
        break;
      }
      // Only 0 marks the end; a pipe may deliver less than a full buffer at any time.
      if (n == 0) break;
      text.append(buffer, static_cast<std::size_t>(n));
    }
    if (error.reason.empty() && text.size() > kInputLimit) {
      error.reason = "is larger than " + std::to_string(kInputLimit >> 20) + " MiB";
    }
  }
  if (!standardInput) ::close(fd);
  if (!error.reason.empty()) return error;
  return text;
}

std::variant<InputJson, InputError> ParseInput(std::string_view text) {
  try {
    if (text.size() > kInputLimit) {
      return InputError{"", "is larger than " + std::to_string(kInputLimit >> 20) + " MiB"};
    }
    // Checked ahead of the parser so that a wrong byte is reported as an encoding error with its
    // offset.
    if (const auto bad = FirstBadUtf8(text); bad != std::string_view::npos) {
      const auto [line, column] = LineColumn(text, bad);
      return InputError{"", "not valid UTF-8 at line " + std::to_string(line) + ", column " + std::to_string(column) +
                                " (byte " + std::to_string(bad) + ")"};
    }
    Watcher watcher;
    try {
      // Passed by reference so that the parser works on this watcher and not on a copy. An
      // InputError it throws passes the two handlers below and is caught by the outer one.
      return InputJson::parse(text.begin(), text.end(), std::ref(watcher));
    } catch (const InputJson::parse_error& e) {
      // The parser's own message quotes the input, which may hold the password.
      const auto [line, column] = LineColumn(text, e.byte > 0 ? e.byte - 1 : 0);
      return InputError{"", "not valid JSON at line " + std::to_string(line) + ", column " + std::to_string(column)};
    } catch (const InputJson::out_of_range&) {
      // A number too large for any type ("1e999") is thrown apart from the syntax errors.
      return InputError{"", "not valid JSON: a number too large to read"};
    }
  } catch (const InputError& e) {
    return e;
  } catch (const std::exception&) {
    return InputError{"", "could not be read (out of memory)"};
  }
}

// Names the kind and never the value, so a message built from it does not reveal what the input
// held.
std::string KindOf(const InputJson& value) {
  // clang-format off
  switch (value.type()) {
    case InputJson::value_t::null: return "null";
    case InputJson::value_t::boolean: return "a boolean";
    case InputJson::value_t::string: return "a text";
    case InputJson::value_t::number_float: return "a number with a fraction";
    case InputJson::value_t::number_integer:
    case InputJson::value_t::number_unsigned: return "an integer";
    case InputJson::value_t::array: return "an array";
    case InputJson::value_t::object: return "an object";
    default: return "something else";
  }
  // clang-format on
}

const InputJson& ExpectObject(const InputJson& value, const std::string& key) {
  if (!value.is_object()) throw InputError{key, "expected an object, got " + KindOf(value)};
  return value;
}

std::string KeyText(const std::string& utf8, const std::string& key, std::size_t width) {
  std::string latin1 = Latin1FromUtf8(utf8);
  // Converting back must give the same bytes; a character that Latin-1 lacks does not survive the
  // round trip.
  if (Utf8FromLatin1(latin1) != utf8) throw InputError{key, "holds a character outside Latin-1"};
  // Measured after the conversion, when one byte is one character: "ñ" takes two bytes in UTF-8
  // but counts as 1 here.
  if (latin1.size() > width) throw InputError{key, "is longer than " + std::to_string(width) + " characters"};
  return latin1;
}

std::string ExpectText(const InputJson& value, const std::string& key, std::size_t width) {
  if (!value.is_string()) throw InputError{key, "expected a text, got " + KindOf(value)};
  return KeyText(value.get_ref<const std::string&>(), key, width);
}

std::int64_t ExpectInteger(const InputJson& value, const std::string& key, std::int64_t low, std::int64_t high) {
  const std::string range = "(" + std::to_string(low) + " to " + std::to_string(high) + ")";
  // Must come before the integer test, which also accepts unsigned values. Comparing as unsigned
  // keeps 18446744073709551615 from becoming -1 before the check.
  if (value.is_number_unsigned()) {
    const auto n = value.get<std::uint64_t>();
    if (n > static_cast<std::uint64_t>(high)) throw InputError{key, std::to_string(n) + " is out of range " + range};
    return static_cast<std::int64_t>(n);
  }
  if (value.is_number_integer()) {
    const auto n = value.get<std::int64_t>();
    if (n < low || n > high) throw InputError{key, std::to_string(n) + " is out of range " + range};
    return n;
  }
  // Fractions end here too, even whole ones: 1.0 is read as a floating-point number and refused.
  throw InputError{key, "expected an integer " + range + ", got " + KindOf(value)};
}

bool ExpectBoolean(const InputJson& value, const std::string& key) {
  if (!value.is_boolean()) throw InputError{key, "expected true or false, got " + KindOf(value)};
  return value.get<bool>();
}

// Writes into `out` as it goes: answers not named keep their former values, and those read before
// an error stay set. `key` is the path prefix for messages, as in "answers.O_VERIFI.default".
void ReadAnswers(const InputJson& value, const std::string& key, StandInAnswers& out, const ExtraAnswer& extra) {
  ExpectObject(value, key);
  for (const auto& [name, v] : value.items()) {
    const std::string at = key + "." + name;
    if (name == "O_VERIFI") {
      ExpectObject(v, at);
      for (const auto& [part, w] : v.items()) {
        const std::string partAt = at + "." + part;
        if (part == "default") {
          out.verifyDefault = static_cast<std::uint8_t>(ExpectInteger(w, partAt, 0, 1));
        } else if (part == "by_procedure") {
          ExpectObject(w, partAt);
          for (const auto& [procedure, answer] : w.items()) {
            const std::string procedureAt = partAt + "." + procedure;
            const auto procedureName = KeyText(procedure, procedureAt, kAnswerWidth);
            // Stored in the folded form that RecordingSiblings::O_VERIFI looks up, so case and
            // trailing blanks in the input do not matter.
            out.verifyByProcedure[UpperClipped(procedureName)] =
                static_cast<std::uint8_t>(ExpectInteger(answer, procedureAt, 0, 1));
          }
        } else {
          throw InputError{partAt, "unknown key"};
        }
      }
    } else if (name == "LEERSPR") {
      out.spr = ExpectText(v, at, kAnswerWidth);
    } else if (name == "LEERVSV") {
      out.vsv = ExpectText(v, at, kAnswerWidth);
    } else if (name == "LEERSCC") {
      ExpectObject(v, at);
      for (const auto& [control, code] : v.items()) {
        const std::string controlAt = at + "." + control;
        const auto controlName = KeyText(control, controlAt, kControlWidth);
        // The control name is kept as written, because LEERSCC looks it up exactly. The right side
        // is evaluated first, so a refused code leaves no empty entry behind.
        out.scc[controlName] = ExpectText(code, controlAt, kAnswerWidth);
      }
    } else if (name == "start_fails") {
      if (!v.is_array()) throw InputError{at, "expected an array of procedure names, got " + KindOf(v)};
      for (std::size_t i = 0; i < v.size(); ++i) {
        out.startFails.insert(UpperClipped(ExpectText(v[i], at + "[" + std::to_string(i) + "]", kAnswerWidth)));
      }
    } else if (!extra || !extra(name, v, at)) {
      throw InputError{at, "unknown answer"};
    }
  }
}

}  // namespace kw::usercontext
