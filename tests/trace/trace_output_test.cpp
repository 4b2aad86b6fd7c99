// Where a trace goes: the file is close-on-exec, and an output that cannot be written
// (a pipe whose reader is gone, a full device) stops the trace with one word, never
// with SIGPIPE, while the signal keeps its default action.
#include "trace/trace_output.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kw::trace {
namespace {

namespace fs = std::filesystem;

TEST(TraceOutput, TheFileIsCloseOnExecAndTakesNamesByteForByte) {
  std::string pattern = (fs::temp_directory_path() / "kwomd-trace-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  const fs::path name = dir / "traza-\xD1.jsonl";  // a Latin-1 byte, not UTF-8
  auto opened = TraceOutput::Open(name);
  ASSERT_TRUE(opened) << opened.Error();
  auto out = std::move(*opened);
  EXPECT_NE(::fcntl(out->Descriptor(), F_GETFD) & FD_CLOEXEC, 0);
  EXPECT_TRUE(out->Write("{\"ev\":\"x\"}\n"));
  out.reset();
  EXPECT_EQ(fs::file_size(name), 11u);

  const auto missing = TraceOutput::Open(dir / "missing" / "t");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.Error(), "No such file or directory");
  fs::remove_all(dir);
}

struct BrokenOutput {
  const char* name;
  std::function<int()> open;  // a descriptor to write to
  int error;
};

TEST(TraceOutput, AnOutputThatFailsStopsTheTraceAndSaysSoOnce) {
  const BrokenOutput cases[] = {
      {"a pipe whose reader is gone",
       [] {
         int p[2];
         if (::pipe(p) != 0) return -1;
         ::close(p[0]);
         return p[1];
       },
       EPIPE},
      {"a full device", [] { return ::open("/dev/full", O_WRONLY | O_CLOEXEC); }, ENOSPC},
  };
  const auto oldAction = ::signal(SIGPIPE, SIG_DFL);  // what kills a program that ignores nothing
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int fd = c.open();
    ASSERT_GE(fd, 0);
    std::vector<int> heard;
    {
      TraceOutput out(fd);
      out.OnFailure([&](int error) { heard.push_back(error); });
      EXPECT_FALSE(out.Write("{\"ev\":\"a\"}\n"));
      EXPECT_FALSE(out.Write("{\"ev\":\"b\"}\n"));
      EXPECT_EQ(out.Failure(), c.error);
    }
    ::close(fd);
    EXPECT_EQ(heard, std::vector<int>{c.error});
    sigset_t pending;
    sigpending(&pending);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0) << "a SIGPIPE was left pending";
  }
  ::signal(SIGPIPE, oldAction);
}

}  // namespace
}  // namespace kw::trace
