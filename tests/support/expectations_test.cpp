// The expectations that the session tables share, held to a program with
// a fault of each kind that they must see: each fault fails the dialogue's
// expectation, and the faithful program passes it.

#include "expectations.hpp"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct Fault {
  const char* name;
  const char* first_line;  // what the probe does
  bool fails;
};
void PrintTo(const Fault& row, std::ostream* out) { *out << row.name; }

const Fault kFaults[] = {
    {"a faithful program passes", "faithful", false},
    {"a stray message on standard error fails", "stray message", true},
    {"a status of 1 fails", "failing", true},
    {"a missing line fails", "short", true},
};

class Expectations : public ::testing::TestWithParam<Fault> {};

TEST_P(Expectations, DialogueSeesTheFaultsOfAProgram) {
  const Fault& row = GetParam();
  const std::string dialogue = "a line\nthe last line\n";
  const testing_support::RunResult run =
      testing_support::run_program(FAULTY_PROBE_PATH, std::string(row.first_line) + "\n" + dialogue);
  ::testing::TestPartResultArray failures;
  {
    const ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    testing_support::expect_dialogue(run, dialogue);
  }
  EXPECT_EQ(failures.size() != 0, row.fails) << failures.size() << " failures";
}

INSTANTIATE_TEST_SUITE_P(Faults, Expectations, ::testing::ValuesIn(kFaults), testing_support::NamedByRow());

}  // namespace
