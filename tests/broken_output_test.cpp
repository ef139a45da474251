// Output that is gone for good ends the run: at the first failed write a
// program reads no more input, even endless input, and ends with status 1 and
// one line on standard error. Input that cannot be read ends the input as its
// end does, and is reported the same way when the dialogue is over. And no
// program needs a large stack.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_runner.hpp"

namespace {

using testing_support::OutputTarget;
using testing_support::RunOptions;
using testing_support::RunResult;

// The end comes at the first failed write, microseconds after the start; a
// second leaves room for a loaded machine, and an emulator is slower still.
constexpr int kEndsWithinMs = 1000;

using testing_support::Program;

struct BrokenOutput {
  const char* name;
  OutputTarget target;
  long file_size_limit = -1;
  std::size_t leave_after_bytes = 0;
};

const BrokenOutput kClosed = {.name = "closed", .target = OutputTarget::kClosed};
const BrokenOutput kFullDisk = {.name = "a full disk", .target = OutputTarget::kFullDisk};
const BrokenOutput kReaderGone = {.name = "a reader that left before the start",
                                  .target = OutputTarget::kReaderGoneAway};
const BrokenOutput kFileSizeLimit = {
    .name = "a file-size limit of 100 bytes", .target = OutputTarget::kRegularFile, .file_size_limit = 100};
// As in yes j | calculator | head -c 1000: only a dialogue without end is
// sure to write after the reader has left.
const BrokenOutput kReaderLeaves = {
    .name = "a reader that leaves after 1000 bytes", .target = OutputTarget::kPipe, .leave_after_bytes = 1000};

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

RunOptions into(const BrokenOutput& output) {
  RunOptions options;
  options.target = output.target;
  options.file_size_limit = output.file_size_limit;
  options.leave_after_bytes = output.leave_after_bytes;
  options.timeout_ms = testing_support::allowing_for_an_emulator(kEndsWithinMs);
  return options;
}

void expect_end_at_the_failed_write(const Program& program, const RunOptions& options) {
  const RunResult run = testing_support::run_program(program.path, options);
  EXPECT_FALSE(run.timed_out) << "still running after " << options.timeout_ms << " ms";
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.error_output, std::string(program.name) + ": Fehler beim Schreiben der Ausgabe.\n");
}

TEST(BrokenOutput, EndlessInputEndsAtTheFirstFailedWrite) {
  for (const Row& row : rows()) {
    SCOPED_TRACE(::testing::Message() << row.program.name << " into " << row.output.name);
    RunOptions options = into(row.output);
    // As from yes j: the calculator goes on for ever, the others reject it.
    options.input_pieces = {"j\n"};
    options.endless_input = true;
    expect_end_at_the_failed_write(row.program, options);
  }
}

// Nothing is typed and the input never ends: neither a read nor the closing
// pause may wait once the first write has failed.
TEST(BrokenOutput, SilentOpenInputDoesNotHoldAFailedRun) {
  for (const Program& program : testing_support::kAllPrograms) {
    for (const BrokenOutput& output : {kClosed, kFullDisk, kReaderGone}) {
      SCOPED_TRACE(::testing::Message() << program.name << " into " << output.name);
      RunOptions options = into(output);
      options.input_stays_open = true;
      expect_end_at_the_failed_write(program, options);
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
    RunOptions options = into(kFullDisk);
    options.input_pieces = {testing_support::golden_session(program.name).input};
    options.full_error_pipe_read_after_ms = testing_support::allowing_for_an_emulator(kErrorsReadAfterMs);
    options.timeout_ms += options.full_error_pipe_read_after_ms;
    expect_end_at_the_failed_write(program, options);
  }
}

using testing_support::InputSource;

struct BrokenInput {
  const char* name;
  InputSource source;
};
const BrokenInput kBrokenInputs[] = {
    {.name = "a directory", .source = InputSource::kDirectory},
    {.name = "closed", .source = InputSource::kClosed},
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
      if (input.source == InputSource::kClosed && !can_close_the_input()) continue;
      SCOPED_TRACE(::testing::Message() << program.name << ", standard input " << input.name);
      RunOptions options;
      options.source = input.source;
      const RunResult run = testing_support::run_program(program.path, options);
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
    RunOptions options;
    options.source = InputSource::kDirectory;
    options.target = OutputTarget::kRegularFile;
    options.file_size_limit = static_cast<long>(at_end.size()) - 1;
    const RunResult run = testing_support::run_program(program.path, options);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.error_output,
              read_error_line(program) + std::string(program.name) + ": Fehler beim Schreiben der Ausgabe.\n");
    EXPECT_EQ(run.output, at_end.substr(0, at_end.size() - 1));
  }
}

TEST(SmallStack, GoldenSessionsRunWithSixteenKibOfStack) {
  constexpr long kStackBytes = 16L * 1024;
  for (const Program& program : testing_support::kAllPrograms) {
    SCOPED_TRACE(::testing::Message() << program.name << "; " << testing_support::kStaleCopyHint);
    const testing_support::GoldenSession golden = testing_support::golden_session(program.name);
    RunOptions options;
    options.input_pieces = {golden.input};
    options.stack_limit = kStackBytes;
    options.own_environment = true;
    testing_support::expect_dialogue(testing_support::run_program(program.path, options),
                                     testing_support::with_this_processors_nan(golden.output));
  }
}

}  // namespace
