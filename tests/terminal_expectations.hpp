#pragma once
// What the terminal tests expect of a session, with GoogleTest: a failure
// shows the screen that the session saw.

#include <gtest/gtest.h>

#include <string_view>

#include "program_runner.hpp"

namespace testing_support {

// The program waits for input (TerminalSession::wait_until_reading).
::testing::AssertionResult waits_for_input(TerminalSession& session);
// The screen ends with expected within the timeout.
::testing::AssertionResult screen_ends_with(TerminalSession& session, std::string_view expected, int timeout_ms = 5000);
// The program has ended within the timeout, with status 0.
::testing::AssertionResult ends_normally(TerminalSession& session, int timeout_ms = 5000);

}  // namespace testing_support
