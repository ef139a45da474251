// The expectations on a program's run that the end-to-end tests share.

#include <gtest/gtest.h>

#include "program_runner.hpp"

namespace testing_support {

void expect_dialogue(const RunResult& run, const std::string& expected) {
  // Beyond this a difference is told by its size, not printed in full.
  constexpr std::size_t kLongestPrinted = 10'000;
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.error_output, "");
  if (expected.size() <= kLongestPrinted) {
    EXPECT_EQ(run.output, expected);
  } else {
    EXPECT_EQ(run.output.size(), expected.size());
    EXPECT_TRUE(run.output == expected) << "the dialogue differs from the one expected";
  }
}

void expect_sessions(const std::string& path, std::span<const Session> sessions, const std::string& before,
                     const std::string& after) {
  for (const Session& session : sessions) {
    SCOPED_TRACE(session.name);
    std::string expected = before;
    expected += session.output;
    expected += after;
    expect_dialogue(run_program(path, session.input), expected);
  }
}

}  // namespace testing_support
