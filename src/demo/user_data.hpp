// Where the demo keeps what the user changes, and how it trusts those places. Both
// folders are named "inventarios", after the program:
//   $XDG_CONFIG_HOME/inventarios/perfiles/NAME      the profile NAME with the user's security definitions
//   $XDG_CONFIG_HOME/inventarios/recent-USER.json   the quick search's recent list
//   $XDG_CACHE_HOME/inventarios/indice-ayuda.html   the help index
// An XDG variable counts only when it is an absolute path; else the folder is under HOME
// (~/.config, ~/.cache), and with no absolute HOME there is none and nothing is kept.
//
// The files hold the password, so a folder or file is used only when nobody else can
// change it: every folder from HOME (or the XDG folder) down to the file, as the system
// resolves links, belongs to the user or root and only its owner can write it (a sticky
// root folder such as /tmp is allowed above the user's own), and a file belongs to the
// user and only the user can write it. Anything else is refused with one line that says
// why and what to run, and nothing is read from it or written to it. Nothing here blocks:
// a FIFO or device at a file's name is refused unopened, and locks are waited for a
// bounded time. New folders are made 0700; every file is saved 0600, and a save that
// finds an older file that others could read makes it 0600 and its folder 0700, and says so.
// No Qt here. Any thread.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kw::demo {

// The name of the demo's folders in the configuration and cache folders.
inline constexpr std::string_view kUserFolderName = "inventarios";
// The folder, inside the configuration folder, that holds only the saved profiles.
inline constexpr std::string_view kProfilesFolderName = "perfiles";

// What the folders are chosen from: the process's environment, or a test's.
struct UserEnvironment {
  std::optional<std::string> home;
  std::optional<std::string> configHome;  // XDG_CONFIG_HOME
  std::optional<std::string> cacheHome;   // XDG_CACHE_HOME
  static UserEnvironment Current();
};

enum class BaseKind { kConfig, kCache };

// The base folder by the XDG rules and where its checks start (HOME for ~/.config, the
// folder itself for an XDG variable); nothing without an absolute HOME or variable.
struct BaseFolder {
  std::filesystem::path path;
  std::filesystem::path trustedFrom;
};
std::optional<BaseFolder> FindBase(BaseKind kind, const UserEnvironment& environment);

// A checked folder, or why there is none (one line, without the program's name).
struct UserFolder {
  std::filesystem::path path;  // empty when refused or missing
  std::string refusal;
  bool Usable() const { return !path.empty(); }
};

// `base/name`, checked; made 0700 (with a missing base, 0700 too) when it is missing and
// `create` is true. Missing and not made: not usable, no refusal.
UserFolder OpenFolder(const BaseFolder& base, std::string_view name, bool create);

// Why `folder` cannot be trusted with the user's data, or empty: every folder from
// `trustedFrom` down to `folder`, links resolved, belongs to the user or root and is
// writable by its owner alone (an ancestor that is a sticky folder of root's excepted).
std::string FolderRefusal(const std::filesystem::path& folder, const std::filesystem::path& trustedFrom);

// The name under which the profile file `profileName` is saved in the profiles folder: the
// name itself, with "%" and the characters that could make it a save's companion (a "."
// at the start, a ".lock" at the end) written as %XX, so no two profiles share a name
// and no profile takes the name of another's lock or temporary.
std::string SavedProfileName(std::string_view profileName);

// Where the demo keeps a profile's user data, decided once at start.
struct UserData {
  std::filesystem::path configFolder;  // empty: nothing of the user's is read or saved
  std::filesystem::path savedProfile;  // empty: the security definitions are not kept
  std::filesystem::path cacheFolder;   // empty: the help index goes to a private temporary folder
  std::string configRefusal;           // the one line to say at start, or empty
  std::vector<std::string> notes;      // lines to say at start: folders of an older version made private
};
// `profileName` is the profile file's own name. With `create` false (a screenshot) no
// folder is made and nothing moves. A copy that an older version saved straight in the
// configuration folder is moved into the profiles folder, unless one is there already; the
// user's folders that others could read (an older version made them 0755) are made 0700.
UserData OpenUserData(const UserEnvironment& environment, std::string_view profileName, bool create);
// The cache folder alone (the help index), made when missing.
UserFolder OpenCacheFolder(const UserEnvironment& environment);

// Reads a file of a checked folder without blocking on what is not a regular file.
enum class ReadOutcome { kMissing, kRead, kRefused };
struct PrivateRead {
  ReadOutcome outcome = ReadOutcome::kMissing;
  std::string bytes;
  std::string why;  // when refused: "PATH: WHY", one line
};
PrivateRead ReadPrivateFile(const std::filesystem::path& path, std::size_t limit);

// Saves a file of a checked folder whole (runtime/safe_save.hpp), mode 0600.
struct PrivateSave {
  bool saved = false;
  std::string error;  // one line, "PATH: cannot be saved: WHY"
  std::string note;   // one line when an older file others could read was made private
  explicit operator bool() const { return saved; }
};
PrivateSave SavePrivateFile(const std::filesystem::path& path, std::string_view bytes,
                            std::chrono::milliseconds lockWait = std::chrono::seconds(10));

}  // namespace kw::demo
