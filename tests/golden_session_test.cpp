// The golden session of each program: the same files that the package test
// and the Windows test run.

#include <gtest/gtest.h>

#include <string>

#include "program_runner.hpp"

namespace {

TEST(GoldenSessions, EachProgramWritesItsGoldenDialogue) {
  for (const testing_support::Program& program : testing_support::kAllPrograms) {
    SCOPED_TRACE(program.name);
    const testing_support::GoldenSession golden = testing_support::golden_session(program.name);
    testing_support::expect_dialogue(testing_support::run_program(program.path, golden.input),
                                     testing_support::with_this_processors_nan(golden.output));
  }
}

}  // namespace
