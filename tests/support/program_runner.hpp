#pragma once
// Runs one of the programs as a child process, as a user or a script would:
// a core that starts the program on a standard input and a standard output
// and collects what it writes, and the set-ups of each, which own what they
// need. A pause in a set-up only makes a condition (a reader that is behind,
// input that has not arrived yet); nothing is timed by it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace testing_support {

// What standard input is.
namespace input {
// A pipe that the pieces are written into, with a pause before each piece
// after the first; then, as `then` says, the end of input, a pipe that stays
// open and silent until the program ends, or the pieces over and over until
// the program closes its end.
struct Typed {
  enum class Then { kEnd, kSilence, kAgain };
  std::vector<std::string> pieces{};
  int pause_before_piece_ms = 0;
  Then then = Then::kEnd;
  // Handed over with O_NONBLOCK set, as a parent process may leave it.
  bool nonblocking = false;
};
// A file that the program shares with the test, as in (program; cat) < file:
// afterwards the test reads on from where the program left the offset.
struct SharedFile {
  std::string contents{};
};
// A directory, which opens but cannot be read.
struct Directory {};
// Descriptor 0 not open.
struct Closed {};
}  // namespace input
using Input = std::variant<input::Typed, input::SharedFile, input::Directory, input::Closed>;

// What standard output is.
namespace output {
// A pipe, read as fast as the program writes.
struct Pipe {};
// A reader that is behind: a non-blocking pipe of one page, emptied a little
// at a time, or a non-blocking terminal that passes the bytes unchanged.
struct SlowReader {
  bool terminal = false;
  int pipe_capacity = 4096;  // one page, which the program's writes fill long before it is read
  std::size_t read_size = 1024;
  int pause_after_read_ms = 1;
};
// A reader that leaves, as head -c does: the pipe is closed once at least
// this many bytes have been read from it.
struct ReaderThatLeaves {
  std::size_t after_bytes = 0;
};
// A pipe whose reader has gone before the program writes.
struct ReaderGone {};
// /dev/full.
struct FullDisk {};
// A new empty file, read back after the run, under a file-size limit
// (RLIMIT_FSIZE) when one is given.
struct File {
  std::optional<long> size_limit_bytes{};
};
// Descriptor 1 not open.
struct Closed {};
}  // namespace output
using Output = std::variant<output::Pipe, output::SlowReader, output::ReaderThatLeaves, output::ReaderGone,
                            output::FullDisk, output::File, output::Closed>;

// A small stack (RLIMIT_STACK), with an environment of PATH alone, whose
// size would otherwise count against it.
struct SmallStack {
  long bytes = 0;
};
// Standard error a non-blocking pipe that is full when the program starts
// and is not read until the pause has passed. What filled it is not part of
// the error output.
struct FullErrorPipe {
  int read_after_ms = 0;
};

constexpr int kDefaultRunTimeoutMs = 10000;

struct Run {
  Input input = input::Typed{};
  Output output = output::Pipe{};
  std::optional<SmallStack> small_stack{};
  std::optional<FullErrorPipe> full_error_pipe{};
  int timeout_ms = kDefaultRunTimeoutMs;
};

struct RunResult {
  std::string output;
  std::string error_output;
  int exit_status = -1;  // -1 when the program did not exit normally
  int signal = 0;        // the signal that ended it, if any
  bool timed_out = false;
  long peak_resident_kib = 0;    // of the program alone, plus a small constant
  bool input_delivered = false;  // every typed piece was written before the program closed its end
  // With input::SharedFile: what a later reader of the file gets.
  std::string rest_of_input;
};

RunResult run_program(const std::string& path, const Run& run);
// The input typed through a pipe, then the end of input.
RunResult run_program(const std::string& path, std::string_view input, int timeout_ms = kDefaultRunTimeoutMs);

// Whether the programs run in an emulator (a cross build), many times slower.
bool programs_run_in_an_emulator();
// A time that a program needs natively, allowed ten times over in an emulator.
int allowing_for_an_emulator(int native_ms);
// The words that start a program: the emulator's first, on a cross build.
std::vector<std::string> command_words(const std::string& path);

// A program under test, by its name and the path of its build.
struct Program {
  const char* name;
  const char* path;
};
// Every program of the build's list, in its order.
inline constexpr Program kAllPrograms[] = {
#include "programs_under_test.inc"
};
// The program of that name; a name not in the list throws.
const Program& program_named(std::string_view name);

// The source tree whose copies the tests read and the bless writes: the
// project's own, or the one that SOURCE_TREE_VARIABLE names, as the bless
// test names a scratch copy of it.
std::string source_tree();

// One typical session of a program, kept once in tests/golden/ for every
// test that runs it: <program>.in is typed, <program>.out is what the
// program writes, byte for byte, which only the copies test reads, judges
// and writes.
std::string golden_input(const std::string& program_name);
std::string golden_output_path(const std::string& program_name);

// The bytes of a file; one that cannot be read throws, naming it.
std::string file_contents(const std::string& path);

// How the programs write the NaN that an invalid operation gives on this
// processor: its sign bit is the processor's choice, set on x86 and clear on
// most others. Computed here, on the processor the programs run on.
std::string nan_of_zero_divided_by_zero();
std::string nan_of_infinity_minus_infinity();
// The copies of the screens show x86's NaN, "-NaN": text with each of them
// as this processor writes it.
std::string with_this_processors_nan(std::string text);
inline constexpr std::string_view kNanOfTheCopies = "-NaN";

}  // namespace testing_support
