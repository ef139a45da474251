// The terminal session's waits: what the kernel's view of a process says of
// its reading, and, on a probe whose writes are known, a wait for input that
// returns only when the program reads and the screen holds all it wrote.

#include "terminal_session.hpp"

#include <gtest/gtest.h>

#include <string>

#include "terminal_probe.hpp"

namespace {

using testing_support::ReadCounts;
using testing_support::SystemCall;
using testing_support::TerminalSession;

TEST(TerminalSession, SeesAReadOfStandardInputOnlyWhereNoReadReturnedMeanwhile) {
  constexpr const char* kRead = "0";
  const struct {
    const char* name;
    ReadCounts before;
    SystemCall call;
    ReadCounts after;
    bool blocked;
  } cases[] = {
      {"blocked in a read of standard input", {7, 100}, {kRead, "0x0"}, {7, 100}, true},
      {"a read returned between the looks", {7, 100}, {kRead, "0x0"}, {8, 100}, false},
      {"a read of another descriptor", {7, 100}, {kRead, "0x3"}, {7, 100}, false},
      {"in another call", {7, 100}, {"1", "0x1"}, {7, 100}, false},
      {"running, in no call", {7, 100}, {"running", ""}, {7, 100}, false},
      {"the process has gone", {}, {}, {}, false},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(testing_support::blocked_in_input(test.before, test.call, test.after, kRead), test.blocked) << test.name;
  }
}

TEST(TerminalSession, AWaitForInputReadsAllThatTheProgramWrote) {
  TerminalSession session(TERMINAL_PROBE_PATH);
  ASSERT_EQ(session.wait_for_input(), "");
  EXPECT_EQ(session.screen(), std::string(kProbeBannerBytes, 'x'));
}

// Each wait after typing returns when the answer is on the screen, round
// after round, and the program ends at the end-of-input key.
TEST(TerminalSession, AWaitForInputAfterTypingSeesTheAnswer) {
  constexpr int kRounds = 1000;
  TerminalSession session(TERMINAL_PROBE_PATH);
  ASSERT_EQ(session.wait_for_input(), "");
  for (int round = 1; round <= kRounds; ++round) {
    session.type("k\n");
    ASSERT_EQ(session.wait_for_input(), "") << "round " << round;
    const std::string answer = "answer " + std::to_string(round) + "\n";
    ASSERT_TRUE(session.screen().ends_with(answer)) << "round " << round << ": the screen does not end with " << answer;
  }
  session.type("\x04");
  EXPECT_EQ(session.wait_for_end(), "");
  EXPECT_EQ(session.exit_status(), 0);
}

}  // namespace
