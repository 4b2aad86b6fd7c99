// Saving a whole file so that every reader and every crash sees either the old contents
// or the new ones, never an empty, torn or wider-open file.
//
// How a save goes: a lock (flock) on the companion file "NAME.lock" beside it serialises
// savers, in this process and in others (waited for a bounded time, never forever); a stale temporary of an earlier
// save that was killed is removed; the bytes go to a new temporary ".NAME.save-XXXXXX" in the same folder, created with
// O_EXCL|O_NOFOLLOW|O_CLOEXEC and mode 0600, written, fsynced, given the mode of the file it replaces (or the options'
// mode for a new file, or for every file when the old mode is not kept), renamed over the file, and the folder is
// fsynced.
//
// A file that is a symbolic link is not saved: the save is refused with a message, and the
// link and what it points to stay as they were. The folders on the way may be links; only
// the last name is the save's own. The companion lock file stays.
// Any thread; two saves of the same file wait for each other.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace kw {

struct SaveResult {
  bool saved = false;
  std::string error;      // one line, "PATH: cannot be saved: WHY"; never the bytes
  bool replaced = false;  // a file was there before
  mode_t oldMode = 0;     // its mode, when replaced
  explicit operator bool() const { return saved; }
};

struct SaveOptions {
  mode_t mode = 0600;    // a new file's mode; every file's when `keepMode` is false
  bool keepMode = true;  // a file that was there keeps its mode
  // How long another saver's hold on the lock is waited for before the save gives up.
  std::chrono::milliseconds lockWait = std::chrono::seconds(10);
};

SaveResult SafeSave(const std::filesystem::path& path, std::string_view bytes, const SaveOptions& options);
inline SaveResult SafeSave(const std::filesystem::path& path, std::string_view bytes, mode_t newMode = 0600) {
  return SafeSave(path, bytes, SaveOptions{.mode = newMode});
}

// The name of the temporaries a save of `fileName` makes (without their random end).
std::string SaveTemporaryPrefix(std::string_view fileName);

}  // namespace kw
