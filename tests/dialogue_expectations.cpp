// The expectations on a program's run that the end-to-end tests share.

#include <gtest/gtest.h>

#include "program_runner.hpp"
#include "terminal_expectations.hpp"

namespace testing_support {

// Holds finished runs and live terminal sessions to what a test expects. expect_sessions runs the
// program anew for each session and hands the result to expect_dialogue, whose checks are
// non-fatal, so one run can report several differences. The terminal checks return an
// AssertionResult instead, which leaves the caller to choose EXPECT or ASSERT, and on failure they
// add the screen through failure_showing.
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
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts on a difference; the
    // size check before it gives the numbers.
    EXPECT_TRUE(run.output == expected) << "the dialogue differs from the one expected";
  }
}

void expect_sessions(const std::string& path, std::span<const Session> sessions, const std::string& before,
                     const std::string& after) {
  for (const Session& session : sessions) {
    // The trace lasts for one pass of the loop, so each failure carries the name of its own
    // session, and the sessions after it still run.
    SCOPED_TRACE(session.name);
    std::string expected = before;
    expected += session.output;
    expected += after;
    expect_dialogue(run_program(path, session.input), expected);
  }
}

namespace {

::testing::AssertionResult failure_showing(const TerminalSession& session, std::string_view what) {
  return ::testing::AssertionFailure() << what << "; the screen: " << ::testing::PrintToString(session.screen());
}

}  // namespace

::testing::AssertionResult waits_for_input(TerminalSession& session) {
  if (session.wait_until_reading()) return ::testing::AssertionSuccess();
  return failure_showing(session, "the program did not wait for input");
}

::testing::AssertionResult screen_ends_with(TerminalSession& session, std::string_view expected, int timeout_ms) {
  if (session.wait_for_screen_ending(expected, timeout_ms)) return ::testing::AssertionSuccess();
  return failure_showing(session, "the program ended, waits for input or took over " + std::to_string(timeout_ms) +
                                      " ms, and the screen does not end with " +
                                      ::testing::PrintToString(std::string(expected)));
}

::testing::AssertionResult ends_normally(TerminalSession& session, int timeout_ms) {
  // One wait settles which case holds. The exit status is read only after the outcomes of waiting
  // for input and of still running have been ruled out.
  const TerminalSession::Outcome outcome = session.wait_for_exit_or_input(timeout_ms);
  if (outcome == TerminalSession::Outcome::kWaitsForInput)
    return failure_showing(session, "waits for input instead of ending");
  if (outcome == TerminalSession::Outcome::kNeither)
    return failure_showing(session, "still running after " + std::to_string(timeout_ms) + " ms");
  if (session.exit_status() != 0)
    return failure_showing(session, "ended with status " + std::to_string(session.exit_status()));
  return ::testing::AssertionSuccess();
}

}  // namespace testing_support
