#include "trace/trace_output.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace kw::trace {
namespace {

// Writes `text` whole to `fd` with SIGPIPE blocked on this thread: a pipe with no reader
// then fails with EPIPE, and the signal it left pending is taken back, unless one was
// pending before. Returns 0 or the errno of the failure.
int WriteAll(int fd, std::string_view text) {
  sigset_t pipeSignal, old, pending;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &old);
  sigpending(&pending);
  const bool wasPending = sigismember(&pending, SIGPIPE) == 1;

  int error = 0;
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    if (n == 0) {
      error = EIO;
      break;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }

  if (error == EPIPE && !wasPending) {
    const timespec now{0, 0};
    while (sigtimedwait(&pipeSignal, nullptr, &now) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return error;
}

}  // namespace

TraceOutput::TraceOutput(int fd) : TraceOutput(fd, false) {}

TraceOutput::TraceOutput(int fd, bool owned) : fd_(fd), owned_(owned) {}

TraceOutput::~TraceOutput() {
  if (owned_) ::close(fd_);
}

Result<std::unique_ptr<TraceOutput>> TraceOutput::Open(const std::filesystem::path& path) {
  int fd = -1;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return kw::Failure{std::strerror(errno)};
  return std::unique_ptr<TraceOutput>(new TraceOutput(fd, true));  // a private constructor
}

void TraceOutput::OnFailure(std::function<void(int error)> heard) {
  std::lock_guard lock(mutex_);
  heard_ = std::move(heard);
}

bool TraceOutput::Write(std::string_view text) {
  std::function<void(int)> tell;
  int error = 0;
  {
    std::lock_guard lock(mutex_);
    if (failure_.load() != 0) return false;
    error = WriteAll(fd_, text);
    if (error == 0) return true;
    failure_.store(error);
    tell = std::move(heard_);
  }
  if (tell) tell(error);
  return false;
}

}  // namespace kw::trace
