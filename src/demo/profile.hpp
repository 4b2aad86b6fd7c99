// The demo's profile: the user context that the stand-in siblings hand to the menu, the
// answers of their rights and user-variable services, the warehouses to choose from,
// where the external program lives and whether names the menu withholds may be shown. Read from a JSON file, checked
// whole before anything uses it, and saved whole (runtime/safe_save.hpp), so that a failed or killed save leaves the
// old file as it was. No Qt here. Plain values and pure functions: any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/result.hpp"
#include "usercontext/global_names.hpp"
#include "usercontext/recording_siblings.hpp"

namespace kw::demo {

struct Warehouse {
  std::string code;  // Latin-1
  std::string name;  // Latin-1
};

struct Profile {
  std::map<std::string, usercontext::GlobalValue> globals;  // by the globals' names; texts Latin-1
  usercontext::StandInAnswers answers;                      // how the stand-ins answer
  std::vector<Warehouse> warehouses;
  std::string externalProgram;  // path as written, UTF-8; empty: ours
  // The quick search may also list, greyed and with the reason, the entries this user's
  // menu does not show. Some sites withhold even the names: off unless the profile says.
  bool showWithheldNames = false;
};

// Parses a profile. A failure is one line naming the file and the key
// (`perfil.json: "globals.QOR:PASO": is longer than 1 characters`); no value of the
// profile ever appears in it. The limits are the stand-ins' input's
// (usercontext/stand_in_input.hpp): 4 MiB, 64 levels, no key twice.
Result<Profile> ParseProfile(std::string_view json, std::string_view fileName);
Result<Profile> LoadProfile(const std::filesystem::path& path);

std::string ProfileToJson(const Profile& profile);
// Saves the profile whole, mode 0600 (an older file's mode is not kept); a failure (one
// line) when it could not, with the old file untouched. A profile that is a symbolic link
// is refused.
Result<void> SaveProfile(const std::filesystem::path& path, const Profile& profile);

}  // namespace kw::demo
