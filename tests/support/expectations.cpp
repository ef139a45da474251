// The expectations on a program's run that the end-to-end tests share.

#include "expectations.hpp"

#include <cctype>

namespace testing_support {

// The checks do not stop at the first failure, so a run that went wrong shows its signal, status
// and error output together with the dialogue.
void expect_dialogue(const RunResult& run, const std::string& expected) {
  // Beyond this a difference is told by its size, not printed in full.
  constexpr std::size_t kLongestPrinted = 10'000;
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.error_output, "");
  if (expected.size() <= kLongestPrinted) {
    // This prints both texts when they differ. The other branch compares inside EXPECT_TRUE, which
    // prints neither; a text of 10,000 bytes is still shown, one of 10,001 is not.
    EXPECT_EQ(run.output, expected);
  } else {
    EXPECT_EQ(run.output.size(), expected.size());
    EXPECT_TRUE(run.output == expected) << "the dialogue differs from the one expected";
  }
}

void PrintTo(const Session& row, std::ostream* out) {
  *out << row.name << ", typing " << ::testing::PrintToString(row.input);
}

void PrintTo(const Program& program, std::ostream* out) { *out << program.name; }

// Runs of other characters become one underscore, and none stands at either end: " 0 / 0, twice."
// gives "0_0_twice". Different words can give the same name, as "a b" and "a-b" both do.
std::string test_name_of(std::string_view words) {
  std::string name;
  bool gap = false;
  for (const char c : words) {
    // isalnum is undefined for negative values, which a plain char above 127 may have, hence the
    // cast.
    if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
      gap = !name.empty();
      continue;
    }
    // The underscore waits for the next letter or digit, so a gap at the end adds nothing.
    if (gap) name += '_';
    gap = false;
    name += c;
  }
  return name;
}

namespace {

::testing::AssertionResult as_expectation(const TerminalSession& session, const Seen& seen,
                                          std::string_view waited_for) {
  // An empty Seen means that the wait was met; otherwise it tells what happened instead, and the
  // screen is added to the message.
  if (seen.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "waited for " << waited_for << ", and " << seen
                                       << "; the screen: " << ::testing::PrintToString(session.screen());
}

}  // namespace

::testing::AssertionResult waits_for_input(TerminalSession& session) {
  return as_expectation(session, session.wait_for_input(), "the program to wait for input");
}

::testing::AssertionResult screen_ends_with(TerminalSession& session, std::string_view expected) {
  return as_expectation(session, session.wait_for_screen_ending(expected),
                        "the screen to end with " + ::testing::PrintToString(std::string(expected)));
}

::testing::AssertionResult ends_normally(TerminalSession& session) {
  const Seen seen = session.wait_for_end();
  // The status is judged only once the end was seen; a wait that failed is reported below with its
  // own reason.
  if (seen.empty() && session.exit_status() != 0)
    return as_expectation(session, "it ended with status " + std::to_string(session.exit_status()),
                          "the program to end with status 0");
  return as_expectation(session, seen, "the program to end");
}

}  // namespace testing_support
