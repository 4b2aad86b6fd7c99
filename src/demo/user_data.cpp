#include "demo/user_data.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/safe_save.hpp"

namespace kw::demo {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kKept = "nothing is read from it or saved in it";

std::optional<std::string> Variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

bool Absolute(const std::optional<std::string>& value) { return value && !value->empty() && value->front() == '/'; }

// The path as a shell takes it back.
std::string Shell(const fs::path& path) {
  const std::string text = path.string();
  const bool plain = !text.empty() && text.find_first_not_of(
                                          "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                          "0123456789/._-+,:@%") == std::string::npos;
  if (plain) return text;
  std::string out = "'";
  for (const char c : text) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

std::string Octal(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// Who may write to an entry besides its owner, or empty.
std::string OthersWho(mode_t mode) {
  const bool group = (mode & S_IWGRP) != 0;
  const bool others = (mode & S_IWOTH) != 0;
  if (group && others) return "its group and others";
  if (group) return "its group";
  if (others) return "others";
  return {};
}

bool OwnedWell(uid_t owner) { return owner == ::geteuid() || owner == 0; }

// Why the folder (or file) that `st` describes cannot be trusted, or empty; the words
// follow its name. A sticky folder of root's, which others can write but where nobody can
// rename or remove what is not theirs, is trusted where `stickyAllowed` (above the user's
// own folders).
std::string Distrust(const fs::path& shown, const struct stat& st, bool folder, bool stickyAllowed) {
  const std::string name = Shell(shown);
  if (folder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode)) {
    return (folder ? "is not a folder; " : "is not a regular file; ") + std::string(kKept) + " (run: mv " + name + " " +
           Shell(shown.string() + ".viejo") + ")";
  }
  if (!OwnedWell(st.st_uid)) {
    return "belongs to user " + std::to_string(st.st_uid) + ", not to you (user " + std::to_string(::geteuid()) +
           "); " + std::string(kKept) + " (run the demo as its owner, or: mv " + name + " " +
           Shell(shown.string() + ".ajeno") + ")";
  }
  const bool sticky = stickyAllowed && st.st_uid == 0 && (st.st_mode & S_ISVTX) != 0;
  if (const auto who = OthersWho(st.st_mode); !who.empty() && !sticky) {
    return who + " can write to it (mode " + Octal(st.st_mode) + "); " + std::string(kKept) + " (run: chmod go-w " +
           name + ")";
  }
  return {};
}

// The same, as one line that begins with the name.
std::string EntryRefusal(const fs::path& shown, const struct stat& st, bool folder, bool stickyAllowed) {
  auto why = Distrust(shown, st, folder, stickyAllowed);
  return why.empty() ? why : Shell(shown) + ": " + why;
}

bool Within(const fs::path& inner, const fs::path& outer) {
  auto i = inner.begin();
  for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
    if (i == inner.end() || *i != *o) return false;
  }
  return true;
}

// Makes `folder` 0700, whatever the umask, when this call made it.
bool MakePrivateFolder(const fs::path& folder) {
  if (::mkdir(folder.c_str(), 0700) == 0) {
    ::chmod(folder.c_str(), 0700);
    return true;
  }
  return errno == EEXIST;
}

// Names the demo gives its own files in the configuration folder: an older version's copy
// of a profile by such a name was one of them too, and is not moved as a profile.
bool DemosOwnName(std::string_view name) {
  return name.empty() || name.front() == '.' || name.ends_with(".lock") ||
         (name.starts_with("recent-") && name.ends_with(".json"));
}

// Makes a folder of the user's that others could read 0700; the line that says so, or empty.
std::string MakeFolderPrivate(const fs::path& folder) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 077) == 0) return {};
  if (::chmod(folder.c_str(), 0700) != 0) return {};
  return folder.string() + ": others could read it (mode " + Octal(st.st_mode) + "); it is now 0700";
}

}  // namespace

UserEnvironment UserEnvironment::Current() {
  return {Variable("HOME"), Variable("XDG_CONFIG_HOME"), Variable("XDG_CACHE_HOME")};
}

std::optional<BaseFolder> FindBase(BaseKind kind, const UserEnvironment& environment) {
  const auto& variable = kind == BaseKind::kConfig ? environment.configHome : environment.cacheHome;
  if (Absolute(variable)) return BaseFolder{*variable, *variable};
  if (Absolute(environment.home)) {
    const fs::path home = *environment.home;
    return BaseFolder{home / (kind == BaseKind::kConfig ? ".config" : ".cache"), home};
  }
  return std::nullopt;
}

std::string FolderRefusal(const fs::path& folder, const fs::path& trustedFrom) {
  std::error_code ec;
  const fs::path real = fs::canonical(folder, ec);
  if (ec) return Shell(folder) + ": cannot be opened: " + ec.message() + "; " + std::string(kKept);
  const fs::path top = fs::canonical(trustedFrom, ec);
  if (ec) return Shell(trustedFrom) + ": cannot be opened: " + ec.message() + "; " + std::string(kKept);
  // Top down: from where trust starts, or from the root when a link leads elsewhere.
  std::vector<fs::path> chain;
  const bool inside = Within(real, top);
  for (fs::path p = real;; p = p.parent_path()) {
    chain.push_back(p);
    if ((inside && p == top) || p == p.root_path() || p.empty()) break;
  }
  std::reverse(chain.begin(), chain.end());
  for (const auto& d : chain) {
    struct stat st {};
    if (::stat(d.c_str(), &st) != 0) {
      return Shell(d) + ": cannot be opened: " + std::strerror(errno) + "; " + std::string(kKept);
    }
    if (auto why = EntryRefusal(d, st, true, d != real); !why.empty()) return why;
  }
  return {};
}

UserFolder OpenFolder(const BaseFolder& base, std::string_view name, bool create) {
  const fs::path folder = base.path / name;
  std::error_code ec;
  // What is there already is checked before anything is made in it.
  fs::path existing = folder;
  while (!fs::exists(existing, ec) && existing.has_relative_path()) existing = existing.parent_path();
  if (Within(existing, base.trustedFrom)) {
    if (auto why = FolderRefusal(existing, base.trustedFrom); !why.empty()) return {{}, std::move(why)};
  } else if (base.trustedFrom != base.path) {
    // A home that is not there is not made.
    return {{}, Shell(base.trustedFrom) + ": does not exist; " + std::string(kKept)};
  } else {
    // An XDG folder that is not there yet is made, in a folder only its owner can change
    // or a sticky folder of root's.
    struct stat st {};
    if (::stat(existing.c_str(), &st) != 0) {
      return {{}, Shell(existing) + ": cannot be opened: " + std::strerror(errno) + "; " + std::string(kKept)};
    }
    if (auto why = EntryRefusal(existing, st, true, true); !why.empty()) return {{}, std::move(why)};
  }
  if (existing != folder) {
    if (!create) return {};
    // Each missing folder from the first that exists down, 0700 as the XDG rules ask.
    std::vector<fs::path> missing;
    for (fs::path p = folder; p != existing; p = p.parent_path()) missing.push_back(p);
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
      if (!MakePrivateFolder(*it)) {
        return {{}, Shell(*it) + ": cannot be made: " + std::strerror(errno) + "; " + std::string(kKept)};
      }
    }
  }
  if (auto why = FolderRefusal(folder, base.trustedFrom); !why.empty()) return {{}, std::move(why)};
  return {folder, {}};
}

std::string SavedProfileName(std::string_view profileName) {
  std::string out;
  for (std::size_t i = 0; i < profileName.size(); ++i) {
    const char c = profileName[i];
    const bool leadingDot = i == 0 && c == '.';
    const bool lockDot = c == '.' && profileName.substr(i) == ".lock";
    if (c == '%')
      out += "%25";
    else if (leadingDot || lockDot)
      out += "%2E";
    else
      out += c;
  }
  return out;
}

UserData OpenUserData(const UserEnvironment& environment, std::string_view profileName, bool create) {
  UserData data;
  const auto base = FindBase(BaseKind::kConfig, environment);
  if (!base) {
    if (create) {
      data.configRefusal =
          "no home folder (HOME is not set or not an absolute path, nor is XDG_CONFIG_HOME): the security "
          "definitions and the recent list are not kept";
    }
    return data;
  }
  const UserFolder config = OpenFolder(*base, kUserFolderName, create);
  data.configRefusal = config.refusal;
  if (!config.Usable()) return data;
  data.configFolder = config.path;
  if (create) {
    if (auto note = MakeFolderPrivate(config.path); !note.empty()) data.notes.push_back(std::move(note));
  }

  const fs::path older = config.path / std::string(profileName);
  const UserFolder profiles = OpenFolder({config.path, base->trustedFrom}, kProfilesFolderName, create);
  if (!profiles.Usable()) {
    data.configRefusal = profiles.refusal;
    // Not made (a screenshot): what an older version saved is still read where it lies.
    if (profiles.refusal.empty() && !DemosOwnName(profileName)) data.savedProfile = older;
    return data;
  }
  data.savedProfile = profiles.path / SavedProfileName(profileName);
  if (create) {
    if (auto note = MakeFolderPrivate(profiles.path); !note.empty()) data.notes.push_back(std::move(note));
  }
  if (create && !DemosOwnName(profileName)) {
    // An older version kept the copy straight in the configuration folder. Moved, never
    // over a copy saved here since; a file that is not a regular file of the user's stays.
    struct stat st {};
    if (::lstat(older.c_str(), &st) == 0 && EntryRefusal(older, st, false, false).empty() && st.st_uid == ::geteuid()) {
      ::renameat2(AT_FDCWD, older.c_str(), AT_FDCWD, data.savedProfile.c_str(), RENAME_NOREPLACE);
    }
  }
  return data;
}

UserFolder OpenCacheFolder(const UserEnvironment& environment) {
  if (const auto base = FindBase(BaseKind::kCache, environment)) return OpenFolder(*base, kUserFolderName, true);
  // With no home, a folder of this process's own under the temporary folder, never a
  // shared name that another user could have made first.
  static const fs::path made = [] {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "inventarios-XXXXXX").string();
    if (ec || ::mkdtemp(pattern.data()) == nullptr) return fs::path();
    return fs::path(pattern);
  }();
  if (made.empty()) return {{}, "no home folder and no private temporary folder could be made"};
  return {made, {}};
}

PrivateRead ReadPrivateFile(const fs::path& path, std::size_t limit) {
  PrivateRead read;
  const auto refuse = [&](const std::string& why) {
    read.outcome = ReadOutcome::kRefused;
    read.why = why;
    return read;
  };
  // Looked at before it is opened, so that a device is never opened; opened without
  // blocking, so that a FIFO swapped in between cannot hold the program.
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return read;
    return refuse(Shell(path) + ": cannot be read: " + std::strerror(errno));
  }
  if (S_ISLNK(st.st_mode)) return refuse(Shell(path) + ": is a symbolic link; " + std::string(kKept));
  if (auto why = EntryRefusal(path, st, false, false); !why.empty()) return refuse(why);
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return read;
    return refuse(Shell(path) + ": cannot be read: " + std::strerror(errno));
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  if (::fstat(fd, &st) != 0) return refuse(Shell(path) + ": cannot be read: " + std::strerror(errno));
  if (auto why = EntryRefusal(path, st, false, false); !why.empty()) return refuse(why);
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // One byte past the limit tells a file that is too large from one that fills it.
  std::string bytes;
  char buffer[64 * 1024];
  while (bytes.size() <= limit) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return refuse(Shell(path) + ": cannot be read: " + std::strerror(errno));
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  if (bytes.size() > limit) return refuse(Shell(path) + ": is larger than " + std::to_string(limit) + " bytes");
  read.outcome = ReadOutcome::kRead;
  read.bytes = std::move(bytes);
  return read;
}

PrivateSave SavePrivateFile(const fs::path& path, std::string_view bytes, std::chrono::milliseconds lockWait) {
  PrivateSave result;
  const std::string shown = path.string();
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
    // A link or another kind of file is refused by the save itself, with its own words.
    if (auto why = Distrust(path, st, false, false); !why.empty() && S_ISREG(st.st_mode)) {
      result.error = shown + ": cannot be saved: " + why;
      return result;
    }
  }
  const auto saved = SafeSave(path, bytes, SaveOptions{.mode = 0600, .keepMode = false, .lockWait = lockWait});
  if (!saved) {
    result.error = saved.error;
    return result;
  }
  result.saved = true;
  // The folder is made the user's alone too, when it is the user's.
  const auto folderNote = MakeFolderPrivate(path.has_parent_path() ? path.parent_path() : fs::path("."));
  if (saved.replaced && (saved.oldMode & 077) != 0) {
    result.note = shown + ": others could read it (mode " + Octal(saved.oldMode) + "); it is now 0600" +
                  (folderNote.empty() ? "" : ", and its folder 0700");
  } else {
    result.note = folderNote;
  }
  return result;
}

}  // namespace kw::demo
