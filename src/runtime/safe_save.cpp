#include "runtime/safe_save.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

namespace kw {
namespace {

// Closes a descriptor at the end of its scope.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int Get() const { return fd_; }
  void Reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

std::string Why(int error) { return std::strerror(error); }

std::string RandomEnd() {
  static constexpr char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  static std::atomic<unsigned> counter{0};
  unsigned char raw[8] = {};
  if (::getrandom(raw, sizeof raw, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof raw)) {
    // Without random bytes the name is still unique enough: O_EXCL refuses a taken one.
    const unsigned n = counter.fetch_add(1) ^ static_cast<unsigned>(::getpid()) * 2654435761u;
    std::memcpy(raw, &n, sizeof n);
  }
  std::string out;
  for (const unsigned char b : raw) out += kDigits[b % (sizeof kDigits - 1)];
  return out;
}

bool WriteAll(int fd, std::string_view bytes, int& error) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Temporaries of earlier saves that were killed before their rename. Called with the
// lock held, so no other save has one open.
void RemoveStaleTemporaries(int dirFd, const std::string& prefix) {
  const int listFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listFd < 0) return;
  DIR* dir = ::fdopendir(listFd);
  if (dir == nullptr) {
    ::close(listFd);
    return;
  }
  while (const dirent* entry = ::readdir(dir)) {
    if (std::string_view(entry->d_name).starts_with(prefix)) ::unlinkat(dirFd, entry->d_name, 0);
  }
  ::closedir(dir);
}

// Takes the lock, waiting at most `wait` for another holder to let go.
// 0 when it is held, else the reason (EWOULDBLOCK: still held by another when the wait ended).
int LockWithin(int fd, std::chrono::milliseconds wait) {
  const auto until = std::chrono::steady_clock::now() + wait;
  auto pause = std::chrono::milliseconds(2);
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return errno;
    const auto now = std::chrono::steady_clock::now();
    if (now >= until) return EWOULDBLOCK;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, until - now));
    pause = std::min(pause * 2, std::chrono::milliseconds(50));
  }
  return 0;
}

std::string Seconds(std::chrono::milliseconds wait) {
  const auto tenths = (wait.count() + 50) / 100;
  return std::to_string(tenths / 10) + (tenths % 10 != 0 ? "." + std::to_string(tenths % 10) : "") + " s";
}

}  // namespace

std::string SaveTemporaryPrefix(std::string_view fileName) { return "." + std::string(fileName) + ".save-"; }

SaveResult SafeSave(const std::filesystem::path& path, std::string_view bytes, const SaveOptions& options) {
  const std::string shown = path.string();
  const auto fail = [&](const std::string& why) { return SaveResult{false, shown + ": cannot be saved: " + why}; };

  // A NUL would end the name the system sees before the name the caller gave.
  if (shown.find('\0') != std::string::npos) return fail("the name holds a NUL");
  const std::string name = path.filename().string();
  if (name.empty() || name == "." || name == "..") return fail("not a file name");
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");

  const Fd dirFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dirFd.Get() < 0) return fail("its folder cannot be opened: " + Why(errno));

  const std::string lockName = name + ".lock";
  // Opened without blocking, so that a FIFO planted at the lock's name cannot hold the save.
  const Fd lockFd(
      ::openat(dirFd.Get(), lockName.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
  if (lockFd.Get() < 0) {
    const int e = errno;
    if (e == ELOOP) return fail("its lock file " + lockName + " is a symbolic link");
    return fail("its lock file cannot be opened: " + Why(e));
  }
  if (struct stat lockStat{}; ::fstat(lockFd.Get(), &lockStat) != 0 || !S_ISREG(lockStat.st_mode)) {
    return fail("its lock file " + lockName + " is not a regular file");
  }
  if (const int e = LockWithin(lockFd.Get(), options.lockWait); e != 0) {
    if (e == EWOULDBLOCK) {
      return fail("another program holds its lock file " + lockName + " (waited " + Seconds(options.lockWait) + ")");
    }
    return fail("its lock file cannot be locked: " + Why(e));
  }
  // The lock is released when lockFd closes, after the rename.

  mode_t mode = options.mode & 07777;
  struct stat old {};
  bool replacing = false;
  if (::fstatat(dirFd.Get(), name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISLNK(old.st_mode)) return fail("it is a symbolic link (save the file it points to)");
    if (!S_ISREG(old.st_mode)) return fail("it is not a regular file");
    if (options.keepMode) mode = old.st_mode & 07777;
    replacing = true;
  } else if (errno != ENOENT) {
    return fail(Why(errno));
  }

  const std::string prefix = SaveTemporaryPrefix(name);
  RemoveStaleTemporaries(dirFd.Get(), prefix);

  std::string temp;
  Fd out;
  for (int attempt = 0; attempt < 16 && out.Get() < 0; ++attempt) {
    temp = prefix + RandomEnd();
    out.Reset(::openat(dirFd.Get(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (out.Get() < 0 && errno != EEXIST) {
      return fail("the temporary file cannot be created: " + Why(errno));
    }
  }
  if (out.Get() < 0) return fail("no free name for the temporary file");

  const auto abandon = [&](const std::string& why) {
    ::unlinkat(dirFd.Get(), temp.c_str(), 0);
    return fail(why);
  };
  int error = 0;
  if (!WriteAll(out.Get(), bytes, error)) return abandon("the disk refused the write: " + Why(error));
  if (::fsync(out.Get()) != 0) return abandon("the disk refused the write: " + Why(errno));
  if (replacing) {
    // Root saving another user's file keeps it theirs; anyone else cannot, and need not.
    if (::geteuid() == 0 && ::fchown(out.Get(), old.st_uid, old.st_gid) != 0) {
      return abandon("the owner cannot be kept: " + Why(errno));
    }
  }
  if (::fchmod(out.Get(), mode) != 0) return abandon("the mode cannot be set: " + Why(errno));
  if (::close(out.Release()) != 0) return abandon("the disk refused the write: " + Why(errno));
  if (::renameat(dirFd.Get(), temp.c_str(), dirFd.Get(), name.c_str()) != 0) return abandon(Why(errno));
  // The rename is on the disk once the folder is: a crash after this keeps the new file.
  ::fsync(dirFd.Get());
  return {.saved = true, .error = {}, .replaced = replacing, .oldMode = replacing ? old.st_mode & 07777 : 0};
}

}  // namespace kw
