#pragma once
// What the end-to-end tests expect of a run and of a terminal session, with
// GoogleTest; a terminal's failure shows the screen that the session saw.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "program_runner.hpp"
#include "terminal_session.hpp"

namespace testing_support {

// The run ended by itself with status 0, nothing on standard error and
// exactly expected on standard output.
void expect_dialogue(const RunResult& run, const std::string& expected);

// One row of a program's table of sessions: what is typed, and what the
// program writes between the table's common beginning and end.
struct Session {
  const char* name;
  std::string input;
  std::string output;
};
// A failing row shows its name and what it typed.
void PrintTo(const Session& row, std::ostream* out);
// A failing row of programs shows the program's name.
void PrintTo(const Program& program, std::ostream* out);

// The name of a row as a test's name, so that ctest -R runs one row: its
// words joined by underscores, every character but a letter or a digit
// left out.
std::string test_name_of(std::string_view words);
// For INSTANTIATE_TEST_SUITE_P: each row named by its field `name`.
struct NamedByRow {
  template <class Row>
  std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
    return test_name_of(info.param.name);
  }
};

// The program waits for input (TerminalSession::wait_for_input).
::testing::AssertionResult waits_for_input(TerminalSession& session);
// The screen comes to end with expected.
::testing::AssertionResult screen_ends_with(TerminalSession& session, std::string_view expected);
// The program ends with status 0.
::testing::AssertionResult ends_normally(TerminalSession& session);

}  // namespace testing_support
