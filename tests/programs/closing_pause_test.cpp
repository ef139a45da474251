// The closing pause of orderprice and premium at a terminal: every text is on
// the screen while the program waits, and after a number typed with Enter the
// pause waits for one more line, unless something followed the number or the
// input has ended.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "derived_copy.hpp"
#include "expectations.hpp"

namespace {

struct PauseRow {
  const char* name;
  std::string path;
  // Each typed once the program waits for input.
  std::vector<std::string> lines;
  std::string line_for_the_pause{};  // typed once the pause was seen waiting
  bool pause_waits = false;
  // Whether the whole screen must be what the program writes into a pipe
  // for the same lines: at a terminal it writes the same bytes.
  bool screen_as_into_a_pipe = false;
};

const PauseRow kRows[] = {
    {.name = "orderprice waits for one more line",
     .path = testing_support::program_named("orderprice").path,
     .lines = {"10\n", "2\n"},
     .line_for_the_pause = "anything\n",
     .pause_waits = true,
     .screen_as_into_a_pipe = true},
    {.name = "premium waits for one more line",
     .path = testing_support::program_named("premium").path,
     .lines = {"99.99\n", "4\n"},
     .line_for_the_pause = "\n",
     .pause_waits = true,
     .screen_as_into_a_pipe = true},
    // The end-of-input key at the first prompt: the input has ended, so the
    // reads fail, the category is rejected and the pause ends at once.
    {.name = "orderprice ends at the end-of-input key",
     .path = testing_support::program_named("orderprice").path,
     .lines = {"\x04"}},
    {.name = "premium ends at the end-of-input key",
     .path = testing_support::program_named("premium").path,
     .lines = {"\x04"}},
    {.name = "after \"3 x\" the pause takes the x at once",
     .path = testing_support::program_named("orderprice").path,
     .lines = {"1\n", "3 x\n"}},
};

void PrintTo(const PauseRow& row, std::ostream* out) {
  *out << row.name << ", typing " << ::testing::PrintToString(row.lines);
}

class ClosingPause : public ::testing::TestWithParam<PauseRow> {};

TEST_P(ClosingPause, OnATerminal) {
  const PauseRow& row = GetParam();
  testing_support::TerminalSession session(row.path);
  for (const std::string& line : row.lines) {
    ASSERT_TRUE(testing_support::waits_for_input(session)) << "before " << ::testing::PrintToString(line);
    session.type(line);
  }
  std::string typed;
  for (const std::string& line : row.lines) typed += line;
  const std::string into_a_pipe =
      row.screen_as_into_a_pipe ? testing_support::run_program(row.path, typed + row.line_for_the_pause).output : "";
  if (row.pause_waits) {
    ASSERT_TRUE(testing_support::waits_for_input(session)) << "the pause did not wait";
    ASSERT_TRUE(testing_support::screen_ends_with(session, into_a_pipe));
    session.type(row.line_for_the_pause);
  }
  ASSERT_TRUE(testing_support::ends_normally(session)) << "the pause did not end";
  if (row.screen_as_into_a_pipe) {
    EXPECT_EQ(session.screen(), into_a_pipe);
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, ClosingPause, ::testing::ValuesIn(kRows), testing_support::NamedByRow());

}  // namespace
