// The nodes a user started from the menu, newest first, kept for the quick search in a
// file of that user's own in the configuration folder. In memory each node is its path
// of Latin-1 texts joined by "\x1F"; in the file, a JSON object, UTF-8:
//   {"recent": [["Sistema de Inventarios", "Procesamiento", "Cotizaciones"], ...]}
// Saved whole through the project's safe save (mode 0600), read and saved as a file of the
// user's own folder (user_data.hpp): a FIFO or another user's file there is refused, never
// waited on. A missing file is an empty list; a corrupt or refused one fails with one line
// saying so, and the caller starts the list afresh.
// No Qt here. Pure functions and file access: any thread.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/result.hpp"

namespace kw::demo {

constexpr std::size_t kRecentMax = 20;
constexpr std::size_t kRecentFileMax = 256 * 1024;  // bytes read at most

// "recent-USER.json" in `folder`; characters of the user (Latin-1) other than letters,
// digits, "-" and "_" are written as "%XX".
std::filesystem::path RecentFileFor(const std::filesystem::path& folder, std::string_view user);

// The list in the file (at most kRecentMax), empty when there is no file; a failure when
// the file is there but cannot be read as a recent list.
Result<std::vector<std::string>> LoadRecent(const std::filesystem::path& path);

// Saves the list whole; a failure (one line) when it could not, also when another program
// has held the file's lock for a quarter of a second.
Result<void> SaveRecent(const std::filesystem::path& path, const std::vector<std::string>& recent);

}  // namespace kw::demo
