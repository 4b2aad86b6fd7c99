/*
 * Keeps a user's recent nodes in a small JSON file. RecentFileFor gives the path that LoadRecent
 * and SaveRecent work on. Loading joins each node's texts with the 0x1F separator and saving
 * splits them again, converting between UTF-8 and Latin-1 on the way.
 */
#include "demo/recent_file.hpp"

#include <nlohmann/json.hpp>

#include "demo/user_data.hpp"
#include "runtime/latin1.hpp"

namespace kw::demo {
namespace {

using nlohmann::json;

bool Plain(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

std::string Trimmed(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

}  // namespace

// Trailing blanks are dropped, so a padded name finds the same file. '%' is itself escaped, to
// "%25", so two different trimmed names never share a file, and '/' becomes "%2F", so the name
// stays a single path component.
std::filesystem::path RecentFileFor(const std::filesystem::path& folder, std::string_view user) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string name = "recent-";
  for (const char c : Trimmed(user)) {
    if (Plain(c)) {
      name += c;
    } else {
      // Without the cast a char above 0x7F could be negative and index outside kHex. The Latin-1
      // "ñ", 0xF1, gives 15 and 1, hence "%F1".
      const auto u = static_cast<unsigned char>(c);
      name += '%';
      name += kHex[u >> 4];
      name += kHex[u & 15];
    }
  }
  return folder / (name + ".json");
}

Result<std::vector<std::string>> LoadRecent(const std::filesystem::path& path) {
  const auto fail = [&](std::string_view why) {
    return Failure{path.string() + ": " + std::string(why) + "; the recent list starts afresh"};
  };
  PrivateRead read = ReadPrivateFile(path, kRecentFileMax);
  if (read.outcome == ReadOutcome::kMissing) return std::vector<std::string>{};
  if (read.outcome == ReadOutcome::kRefused) return Failure{read.why + "; the recent list starts afresh"};
  const std::string& bytes = read.bytes;
  // With exceptions turned off, malformed text yields a discarded value, which the next test has
  // to catch first. That test also checks contains before the index, because reading a missing key
  // of a const object is undefined.
  const json doc = json::parse(bytes, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("recent") || !doc["recent"].is_array()) {
    return fail("is not a recent list");
  }
  std::vector<std::string> recent;
  for (const auto& node : doc["recent"]) {
    if (!node.is_array() || node.empty()) return fail("is not a recent list");
    std::string joined;
    for (const auto& text : node) {
      if (!text.is_string()) return fail("is not a recent list");
      const std::string latin1 = Latin1FromUtf8(text.get<std::string>());
      // Converting there and back exposes characters that Latin-1 lacks, such as the euro sign,
      // instead of keeping an altered name.
      if (Utf8FromLatin1(latin1) != text.get<std::string>()) return fail("holds a text that is not Latin-1");
      if (!joined.empty()) joined += '\x1F';
      joined += latin1;
    }
    // Entries past the limit are dropped but still checked, so a malformed one fails the whole
    // load.
    if (recent.size() < kRecentMax) recent.push_back(std::move(joined));
  }
  return recent;
}

Result<void> SaveRecent(const std::filesystem::path& path, const std::vector<std::string>& recent) {
  json list = json::array();
  for (std::size_t i = 0; i < recent.size() && i < kRecentMax; ++i) {
    json node = json::array();
    std::string_view rest = recent[i];
    while (true) {
      const auto cut = rest.find('\x1F');
      // With no separator left, cut is npos and substr takes the whole rest. "A\x1FB" gives "A",
      // then "B"; an empty entry gives one empty text, never the empty array that LoadRecent
      // refuses.
      node.push_back(Utf8FromLatin1(rest.substr(0, cut)));
      if (cut == std::string_view::npos) break;
      rest.remove_prefix(cut + 1);
    }
    list.push_back(std::move(node));
  }
  const json doc = {{"recent", std::move(list)}};
  // Saved from the GUI thread: another program's hold on the lock is waited for only briefly.
  const PrivateSave saved = SavePrivateFile(path, doc.dump(2) + "\n", std::chrono::milliseconds(250));
  if (!saved.saved) return Failure{saved.error};
  return {};
}

}  // namespace kw::demo
