// Runs a scenario in a process of its own, for what happens at most once per process
// (the module's INIT and KILL, the first thread the run-time meets). The scenario uses
// the usual assertions; the child passes when none of them failed, and tells the parent
// what failed.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace kw::testing {

// The failures of the running test, written where the parent shows them.
inline void ReportFailures() {
  const auto* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
  for (int i = 0; i < result->total_part_count(); ++i) {
    const auto& part = result->GetTestPartResult(i);
    if (part.failed()) {
      std::fprintf(stderr, "%s:%d: %s\n", part.file_name() ? part.file_name() : "?", part.line_number(),
                   part.message());
    }
  }
}

inline void InFreshProcess(const std::function<void()>& scenario) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a new process, not a fork of this one
  EXPECT_EXIT(
      {
        scenario();
        ReportFailures();
        std::exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace kw::testing
