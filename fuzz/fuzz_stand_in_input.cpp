// The one reader of the stand-ins' input (the profile's and the scenarios'), with any
// bytes: read back from a file they come whole; the parse never throws, keeps to its
// limits (nesting at most 64 deep) and reads back the same once written; an error is one
// line; the answers read keep to their widths.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "fuzz_check.hpp"
#include "runtime/latin1.hpp"
#include "usercontext/stand_in_input.hpp"

namespace {

namespace fs = std::filesystem;
using kw::usercontext::InputError;
using kw::usercontext::InputJson;

std::size_t Depth(const InputJson& value) {
  std::size_t deepest = 0;
  if (value.is_object() || value.is_array()) {
    for (const auto& item : value) deepest = std::max(deepest, Depth(item));
    return deepest + 1;
  }
  return 0;
}

const fs::path& InputFile() {
  static const fs::path file = [] {
    std::string pattern = (fs::temp_directory_path() / "kwomd-fuzz-input-XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    FUZZ_CHECK(fd >= 0);
    ::close(fd);
    return fs::path(pattern);
  }();
  // Registered once the path is made, so that it runs before the path is gone.
  static const bool removedAtExit = std::atexit([] { ::unlink(InputFile().c_str()); }) == 0;
  (void)removedAtExit;
  return file;
}

void CheckOneLine(const InputError& e) {
  const auto message = e.Message();
  FUZZ_CHECK(!message.empty());
  FUZZ_CHECK(message.find('\n') == std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  // The round trip through a file is slow beside the parse: one input in eight takes it.
  if (size % 8 == 0) {
    std::ofstream(InputFile(), std::ios::binary | std::ios::trunc) << text;
    const auto read = kw::usercontext::ReadInput(InputFile().string());
    FUZZ_CHECK(std::holds_alternative<std::string>(read));
    FUZZ_CHECK(std::get<std::string>(read) == text);
  }

  const auto parsed = kw::usercontext::ParseInput(text);
  if (const auto* e = std::get_if<InputError>(&parsed)) {
    CheckOneLine(*e);
    return 0;
  }
  const auto& root = std::get<InputJson>(parsed);
  FUZZ_CHECK(Depth(root) <= kw::usercontext::kNestingLimit);
  const auto again = kw::usercontext::ParseInput(root.dump());
  FUZZ_CHECK(std::holds_alternative<InputJson>(again));
  FUZZ_CHECK(std::get<InputJson>(again) == root);

  const InputJson& answers = root.is_object() && root.contains("answers") ? root["answers"] : root;
  kw::usercontext::StandInAnswers out;
  try {
    kw::usercontext::ReadAnswers(answers, "answers", out);
  } catch (const InputError& e) {
    CheckOneLine(e);
    return 0;
  }
  FUZZ_CHECK(out.spr.size() <= kw::usercontext::kAnswerWidth && out.vsv.size() <= kw::usercontext::kAnswerWidth);
  for (const auto& [control, code] : out.scc) {
    FUZZ_CHECK(control.size() <= kw::usercontext::kControlWidth && code.size() <= kw::usercontext::kAnswerWidth);
  }
  for (const auto& name : out.startFails) FUZZ_CHECK(name == kw::UpperClipped(name));
  FUZZ_CHECK(out.verifyDefault <= 1);
  return 0;
}
