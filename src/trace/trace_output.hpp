// Where a trace goes: a file opened here, close-on-exec, or a descriptor that the caller
// holds (standard output). Each line leaves in one write, so that a reader sees it as it
// happens. The first write that fails (its reader gone, a full disk) ends the trace: the
// failure is kept and told once, every later line is dropped, and the process does not
// die of SIGPIPE, whatever the signal's action, since a write here never raises it.
// Thread-safe: any thread may write; lines never interleave.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "runtime/result.hpp"

namespace kw::trace {

class TraceOutput {
 public:
  // Writes to `fd`, which the caller keeps open and closes.
  explicit TraceOutput(int fd);
  ~TraceOutput();
  TraceOutput(const TraceOutput&) = delete;
  TraceOutput& operator=(const TraceOutput&) = delete;

  // Makes or empties `path` (byte for byte as given) and writes there; the reason (the
  // system's words) when it cannot be opened for writing.
  static Result<std::unique_ptr<TraceOutput>> Open(const std::filesystem::path& path);

  // Told once, on the thread whose write failed, with the failure's errno.
  void OnFailure(std::function<void(int error)> heard);

  // Writes `text` whole; false once any write has failed, this one or an earlier.
  bool Write(std::string_view text);

  // The errno of the first failed write; 0 while every write went through.
  int Failure() const { return failure_.load(); }

  // The descriptor written to (for tests).
  int Descriptor() const { return fd_; }

 private:
  TraceOutput(int fd, bool owned);

  std::mutex mutex_;
  int fd_;
  bool owned_;
  std::atomic<int> failure_{0};
  std::function<void(int)> heard_;
};

}  // namespace kw::trace
