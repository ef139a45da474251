// Output that is gone for good ends the run: at the first failed write a
// program reads no more input, even endless input, and ends with status 1 and
// one line on standard error. Input that cannot be read ends the input as its
// end does, and is reported the same way when the dialogue is over. And no
// program needs a large stack.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "derived_copy.hpp"
#include "expectations.hpp"

namespace {

namespace input = testing_support::input;
namespace output = testing_support::output;
using testing_support::RunResult;

// The end comes at the first failed write, microseconds after the start; a
// second leaves room for a loaded machine, and an emulator is slower still.
constexpr int kEndsWithinMs = 1000;

using testing_support::Program;

struct BrokenOutput {
  const char* name;
  testing_support::Output output;
};

const BrokenOutput kClosed = {"closed", output::Closed{}};
const BrokenOutput kFullDisk = {"a full disk", output::FullDisk{}};
const BrokenOutput kReaderGone = {"a reader that left before the start", output::ReaderGone{}};
const BrokenOutput kFileSizeLimit = {"a file-size limit of 100 bytes", output::File{.size_limit_bytes = 100}};
// As in yes j | calculator | head -c 1000: only a dialogue without end is
// sure to write after the reader has left.
const BrokenOutput kReaderLeaves = {"a reader that leaves after 1000 bytes",
                                    output::ReaderThatLeaves{.after_bytes = 1000}};

struct Row {
  Program program;
  BrokenOutput output;
};

// Every program into every broken output, and the endless calculator into a
// reader that leaves.
std::vector<Row> rows() {
  std::vector<Row> rows;
  for (const Program& program : testing_support::kAllPrograms) {
    for (const BrokenOutput& output : {kClosed, kFullDisk, kReaderGone, kFileSizeLimit})
      rows.push_back({program, output});
  }
  rows.push_back({testing_support::program_named("calculator"), kReaderLeaves});
  return rows;
}

testing_support::Run into(const BrokenOutput& broken, const testing_support::Input& input) {
  return {
      .input = input, .output = broken.output, .timeout_ms = testing_support::allowing_for_an_emulator(kEndsWithinMs)};
}

void expect_end_at_the_failed_write(const Program& program, const testing_support::Run& run_setup) {
  const RunResult run = testing_support::run_program(program.path, run_setup);
  EXPECT_FALSE(run.timed_out) << "still running after " << run_setup.timeout_ms << " ms";
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.error_output, std::string(program.name) + ": Fehler beim Schreiben der Ausgabe.\n");
}

TEST(BrokenOutput, EndlessInputEndsAtTheFirstFailedWrite) {
  for (const Row& row : rows()) {
    SCOPED_TRACE(::testing::Message() << row.program.name << " into " << row.output.name);
    // As from yes j: the calculator goes on for ever, the others reject it.
    expect_end_at_the_failed_write(
        row.program, into(row.output, input::Typed{.pieces = {"j\n"}, .then = input::Typed::Then::kAgain}));
  }
}

// Nothing is typed and the input never ends: neither a read nor the closing
// pause may wait once the first write has failed.
TEST(BrokenOutput, SilentOpenInputDoesNotHoldAFailedRun) {
  for (const Program& program : testing_support::kAllPrograms) {
    for (const BrokenOutput& output : {kClosed, kFullDisk, kReaderGone}) {
      SCOPED_TRACE(::testing::Message() << program.name << " into " << output.name);
      expect_end_at_the_failed_write(program, into(output, input::Typed{.then = input::Typed::Then::kSilence}));
    }
  }
}

// Standard error a non-blocking pipe that its reader has let fill up: the
// line that reports the failed output must wait for room, as every other
// byte does, not be dropped at the first EAGAIN.
TEST(BrokenOutput, TheErrorLineWaitsForRoomOnAFullNonBlockingStandardError) {
  // Far longer than a run into a full disk takes to reach its error line, so
  // that the line meets the full pipe.
  constexpr int kErrorsReadAfterMs = 300;
  for (const Program& program : testing_support::kAllPrograms) {
    SCOPED_TRACE(program.name);
    testing_support::Run setup = into(kFullDisk, input::Typed{.pieces = {testing_support::golden_input(program.name)}});
    setup.full_error_pipe =
        testing_support::FullErrorPipe{testing_support::allowing_for_an_emulator(kErrorsReadAfterMs)};
    setup.timeout_ms += setup.full_error_pipe->read_after_ms;
    expect_end_at_the_failed_write(program, setup);
  }
}

struct BrokenInput {
  const char* name;
  testing_support::Input input;
};
const BrokenInput kBrokenInputs[] = {
    {"a directory", input::Directory{}},
    {"closed", input::Closed{}},
};

std::string read_error_line(const Program& program) {
  return std::string(program.name) + ": Fehler beim Lesen der Eingabe.\n";
}

// Under an emulator, a closed standard input is the first descriptor that
// the emulator opens for itself.
bool can_close_the_input() { return !testing_support::programs_run_in_an_emulator(); }

TEST(BrokenInput, AReadErrorEndsTheInputAndIsReportedAtTheEnd) {
  for (const Program& program : testing_support::kAllPrograms) {
    // The end of input is no error.
    const RunResult at_end = testing_support::run_program(program.path, "");
    testing_support::expect_dialogue(at_end, at_end.output);
    for (const BrokenInput& input : kBrokenInputs) {
      if (std::holds_alternative<input::Closed>(input.input) && !can_close_the_input()) continue;
      SCOPED_TRACE(::testing::Message() << program.name << ", standard input " << input.name);
      const RunResult run = testing_support::run_program(program.path, {.input = input.input});
      EXPECT_FALSE(run.timed_out);
      EXPECT_EQ(run.signal, 0);
      EXPECT_EQ(run.exit_status, 1);
      EXPECT_EQ(run.error_output, read_error_line(program));
      EXPECT_EQ(run.output, at_end.output) << "the dialogue is not the one that the end of input gives";
    }
  }
}

// Both fail: the input at the first read, the output at the end, one byte
// short of the whole dialogue. The input's line comes first.
TEST(BrokenInput, AFailedOutputAsWellGivesBothLines) {
  for (const Program& program : testing_support::kAllPrograms) {
    SCOPED_TRACE(program.name);
    const std::string at_end = testing_support::run_program(program.path, "").output;
    const RunResult run = testing_support::run_program(
        program.path, {.input = input::Directory{},
                       .output = output::File{.size_limit_bytes = static_cast<long>(at_end.size()) - 1}});
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.error_output,
              read_error_line(program) + std::string(program.name) + ": Fehler beim Schreiben der Ausgabe.\n");
    EXPECT_EQ(run.output, at_end.substr(0, at_end.size() - 1));
  }
}

// The golden sessions on a small stack write what they write on the
// system's: whether that is right, the session tables and the copies test
// judge.
TEST(SmallStack, GoldenSessionsRunWithSixteenKibOfStack) {
  constexpr long kStackBytes = 16L * 1024;
  for (const Program& program : testing_support::kAllPrograms) {
    SCOPED_TRACE(program.name);
    const std::string input = testing_support::golden_input(program.name);
    testing_support::expect_dialogue(
        testing_support::run_program(program.path, {.input = input::Typed{.pieces = {input}},
                                                    .small_stack = testing_support::SmallStack{kStackBytes}}),
        testing_support::run_program(program.path, input).output);
  }
}

}  // namespace
