// The golden session of each program: the same files that the package test
// and the Windows test run.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>

#include "program_runner.hpp"

namespace {

TEST(GoldenSessions, EachProgramWritesItsGoldenDialogue) {
  for (const testing_support::Program& program : testing_support::kAllPrograms) {
    SCOPED_TRACE(::testing::Message() << program.name << "; " << testing_support::kStaleCopyHint);
    const testing_support::GoldenSession golden = testing_support::golden_session(program.name);
    testing_support::expect_dialogue(testing_support::run_program(program.path, golden.input),
                                     testing_support::with_this_processors_nan(golden.output));
  }
}

// A program left out of the build's list would lose every test that runs
// all programs: its golden session shows it.
TEST(GoldenSessions, EachBelongsToAProgramOfTheList) {
  for (const auto& entry : std::filesystem::directory_iterator(GOLDEN_DIR)) {
    if (entry.path().extension() != ".in") continue;
    const std::string name = entry.path().stem().string();
    const bool listed = std::any_of(std::begin(testing_support::kAllPrograms), std::end(testing_support::kAllPrograms),
                                    [&name](const testing_support::Program& program) { return program.name == name; });
    EXPECT_TRUE(listed) << "tests/golden/" << name << ".in has no program in the build's list";
  }
}

}  // namespace
