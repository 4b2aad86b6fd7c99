// The whole-file save with any name and anything planted at the names it uses, inside a
// folder of the run's own: a save either leaves a regular file holding exactly the bytes
// (mode 0600 when it is new) or fails in one line naming the path; it never writes through
// a link, never leaves a temporary, and never touches the file a planted link points to.
//
// Input: a control byte (what to plant: bit 0 a link at the file's name, bit 1 a link at
// its lock file, bit 2 a link at a temporary's name, bit 3 a folder at the file's name,
// bit 4 an old file first), a name (a path below the run's folder; ".." parts are
// dropped), then the bytes to save.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "fuzz_check.hpp"
#include "runtime/safe_save.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path& Sandbox() {
  static const fs::path dir = [] {
    std::string pattern = (fs::temp_directory_path() / "kwomd-fuzz-save-XXXXXX").string();
    FUZZ_CHECK(::mkdtemp(pattern.data()) != nullptr);
    return fs::path(pattern);
  }();
  // Registered once the path is made, so that it runs before the path is gone.
  // clang-format off
  static const bool removedAtExit = std::atexit([] {
    std::error_code ec;
    fs::remove_all(Sandbox(), ec);
  }) == 0;
  // clang-format on
  (void)removedAtExit;
  return dir;
}

std::string Read(const fs::path& path) {
  std::stringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

// The fuzzer's name as a path below the sandbox: its parts, without "." and "..".
fs::path Below(std::string_view name) {
  fs::path out;
  std::size_t start = 0;
  while (start <= name.size()) {
    const auto end = std::min(name.find('/', start), name.size());
    const auto part = name.substr(start, end - start);
    if (!part.empty() && part != "." && part != "..") out /= std::string(part);
    start = end + 1;
  }
  return out;
}

void Clear(const fs::path& dir) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) fs::remove_all(entry.path(), ec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kw::fuzz::Fields fields(data, size);
  const std::uint8_t plant = fields.Byte();
  const fs::path relative = Below(fields.Text());
  const std::string bytes(fields.Rest());
  Clear(Sandbox());
  // The file a planted link points to lies apart from the folders the save may use.
  const fs::path victim = Sandbox() / "victim";
  std::ofstream(victim, std::ios::binary) << "victim";
  const fs::path box = Sandbox() / "files";
  fs::create_directory(box);
  const fs::path path = relative.empty() ? box / "" : box / relative;
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  const std::string name = path.filename().string();
  const fs::path folder = path.parent_path();
  const bool nameUsable = !name.empty() && name.find('\0') == std::string::npos && !ec;
  if (nameUsable) {
    if (plant & 16) std::ofstream(path, std::ios::binary) << "old";
    if (plant & 1) fs::create_symlink(victim, path, ec);
    if (plant & 2) fs::create_symlink(victim, folder / (name + ".lock"), ec);
    if (plant & 4) fs::create_symlink(victim, folder / (kw::SaveTemporaryPrefix(name) + "planted"), ec);
    if (plant & 8) fs::create_directory(path, ec);
  }
  struct stat before {};
  const bool existed = ::lstat(path.c_str(), &before) == 0;

  const auto result = kw::SafeSave(path, bytes);

  FUZZ_CHECK(Read(victim) == "victim");
  if (result) {
    FUZZ_CHECK(result.error.empty());
    struct stat after {};
    FUZZ_CHECK(::lstat(path.c_str(), &after) == 0);
    FUZZ_CHECK(S_ISREG(after.st_mode));
    FUZZ_CHECK(Read(path) == bytes);
    if (!existed) FUZZ_CHECK((after.st_mode & 07777) == 0600);
    if (existed) FUZZ_CHECK(S_ISREG(before.st_mode) && (after.st_mode & 07777) == (before.st_mode & 07777));
  } else {
    FUZZ_CHECK(result.error.starts_with(path.string() + ": cannot be saved: "));
    FUZZ_CHECK(result.error.find('\n') == std::string::npos || path.string().find('\n') != std::string::npos);
  }
  // A successful save leaves no temporary, planted or its own; a refused one at most the
  // planted link, untouched.
  if (nameUsable) {
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      const auto entryName = entry.path().filename().string();
      if (!entryName.starts_with(kw::SaveTemporaryPrefix(name))) continue;
      FUZZ_CHECK(!result && entryName == kw::SaveTemporaryPrefix(name) + "planted");
    }
  }
  return 0;
}
