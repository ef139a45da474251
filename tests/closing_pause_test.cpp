// The closing pause of orderprice and premium at a terminal: every text is on
// the screen while the program waits, and after a number typed with Enter the
// pause waits for one more line, unless something followed the number or the
// input has ended.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "program_runner.hpp"

namespace {

// Long enough to see that a program waits; a program that did not wait has
// ended long before.
constexpr int kWaitsForMs = 300;
constexpr int kEndsWithinMs = 5000;

struct PauseRow {
  const char* name;
  std::string path;
  // Each step waits until the screen ends with its first text, then types its second.
  std::vector<std::pair<std::string, std::string>> dialogue;
  bool pause_waits = false;
  std::string line_for_the_pause{};  // typed once the pause was seen waiting
  std::string golden{};              // the program whose golden output the whole screen must be, if any
};

// The whole of a golden session's output: the screen before the pause.
std::string golden_output(const char* program) { return testing_support::golden_session(program).output; }

const PauseRow kRows[] = {
    {.name = "orderprice waits for one more line",
     .path = testing_support::program_named("orderprice").path,
     .dialogue = {{"Taschenrechner ein:\t", "10\n"}, {"Geraete.\n\n", "2\n"}, {golden_output("orderprice"), ""}},
     .pause_waits = true,
     .line_for_the_pause = "anything\n",
     .golden = "orderprice"},
    {.name = "premium waits for one more line",
     .path = testing_support::program_named("premium").path,
     .dialogue = {{"Beitragshoehe ein:\t", "99.99\n"}, {"Jahre.\n\n", "4\n"}, {golden_output("premium"), ""}},
     .pause_waits = true,
     .line_for_the_pause = "\n",
     .golden = "premium"},
    // The end-of-input key at the first prompt: the input has ended, so the
    // reads fail, the category is rejected and the pause ends at once.
    {.name = "orderprice ends at the end-of-input key",
     .path = testing_support::program_named("orderprice").path,
     .dialogue = {{"Taschenrechner ein:\t", "\x04"}}},
    {.name = "premium ends at the end-of-input key",
     .path = testing_support::program_named("premium").path,
     .dialogue = {{"Beitragshoehe ein:\t", "\x04"}}},
    {.name = "after \"3 x\" the pause takes the x at once",
     .path = testing_support::program_named("orderprice").path,
     .dialogue = {{"Taschenrechner ein:\t", "1\n"}, {"Geraete.\n\n", "3 x\n"}}},
};

void expect_closing_pause(const PauseRow& row) {
  testing_support::TerminalSession session(row.path);
  for (const auto& [screen_ending, keys] : row.dialogue) {
    ASSERT_TRUE(session.wait_for_screen_ending(screen_ending)) << "not on the screen: " << screen_ending;
    session.type(keys);
  }
  if (row.pause_waits) {
    EXPECT_TRUE(session.still_running_after(kWaitsForMs)) << "the pause did not wait";
    session.type(row.line_for_the_pause);
  }
  ASSERT_TRUE(session.wait_for_exit(kEndsWithinMs)) << "the pause did not end";
  EXPECT_EQ(session.exit_status(), 0);
  if (!row.golden.empty()) {
    EXPECT_EQ(session.screen(), testing_support::golden_session(row.golden).output);
  }
}

TEST(ClosingPause, OnATerminal) {
  for (const PauseRow& row : kRows) {
    SCOPED_TRACE(row.name);
    expect_closing_pause(row);
  }
}

}  // namespace
