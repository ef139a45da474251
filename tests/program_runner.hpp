#pragma once
// Runs one of the programs as a child process, the way a user or a script
// would: through pipes, or on a pseudo-terminal.

#include <chrono>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "screen_text.hpp"

namespace testing_support {

enum class OutputTarget {
  kPipe,            // read to the end
  kFullDisk,        // /dev/full
  kClosed,          // file descriptor 1 not open
  kReaderGoneAway,  // a pipe whose reading end is closed before the program writes
  kRegularFile,     // a new empty file, read back after the run
  kTerminal,        // a pseudo-terminal that passes the bytes unchanged, read like a pipe
};

enum class InputSource {
  kPipe,         // the input pieces through a pipe
  kRegularFile,  // the input pieces in a file, read on after the run as a later reader would
  kDirectory,    // a directory, which cannot be read
  kClosed,       // file descriptor 0 not open
};

struct RunResult {
  std::string output;
  std::string error_output;
  int exit_status = -1;  // -1 when the program did not exit normally
  int signal = 0;        // the signal that ended it, if any
  bool timed_out = false;
  long peak_resident_kib = 0;    // of the program alone, plus a small constant
  bool input_delivered = false;  // every piece of input was written before the program closed its end
  // With InputSource::kRegularFile: what a later reader of the file gets,
  // from where the program left its offset to the end.
  std::string rest_of_input_file;
};

constexpr int kDefaultRunTimeoutMs = 10000;

// How a run is set up. The pauses only create conditions (a reader that is
// behind, input that has not arrived yet); nothing is timed by them.
struct RunOptions {
  OutputTarget target = OutputTarget::kPipe;
  InputSource source = InputSource::kPipe;
  int timeout_ms = kDefaultRunTimeoutMs;
  // Standard input, sent piece by piece with a pause before each piece after
  // the first, then the end of input.
  std::vector<std::string> input_pieces;
  int pause_before_piece_ms = 0;
  // Standard input or output handed over with O_NONBLOCK set, as a parent
  // process may leave them.
  bool nonblocking_input = false;
  bool nonblocking_output = false;
  // The output pipe's capacity in bytes (F_SETPIPE_SZ), 0 for the default.
  int output_pipe_capacity = 0;
  // A reader that is behind: at most this many bytes per read of standard
  // output, and a pause after each; 0 reads as fast as it can.
  std::size_t output_read_size = 0;
  int pause_after_read_ms = 0;
  // RLIMIT_FSIZE of the program in bytes, -1 for none.
  long file_size_limit = -1;
  // Standard input without an end: the pieces sent over and over, until the
  // program closes its end.
  bool endless_input = false;
  // Standard input that stays open and silent after the last piece, until
  // the program ends: a program must get by without ever seeing its end.
  bool input_stays_open = false;
  // A reader that leaves, as head -c does: standard output is closed once at
  // least this many bytes were read from it; 0 reads to the end.
  std::size_t leave_after_bytes = 0;
  // Standard error a non-blocking pipe that is full when the program
  // starts, and not read until this pause has passed; 0 for an ordinary
  // pipe, read as things arrive. What filled it is not part of error_output.
  int full_error_pipe_read_after_ms = 0;
  // RLIMIT_STACK of the program in bytes, -1 to leave it.
  long stack_limit = -1;
  // An environment of PATH alone instead of the test's, whose size would
  // otherwise count against a small stack.
  bool own_environment = false;
};

// Whether the programs run in an emulator (a cross build), many times slower.
bool programs_run_in_an_emulator();
// A time that a program needs natively, allowed ten times over in an emulator.
int allowing_for_an_emulator(int native_ms);

RunResult run_program(const std::string& path, const RunOptions& options);

// Expects the run to have ended by itself with status 0, nothing on standard
// error and exactly expected on standard output (in dialogue_expectations.cpp,
// with GoogleTest).
void expect_dialogue(const RunResult& run, const std::string& expected);

// One row of a program's table of sessions: what is typed, and what the
// program writes between the table's common beginning and end.
struct Session {
  const char* name;
  std::string input;
  std::string output;
};

// Runs each session through pipes and expects its dialogue: before, the
// session's output, then after.
void expect_sessions(const std::string& path, std::span<const Session> sessions, const std::string& before,
                     const std::string& after = "");

// A program under test, by its name and the path of its build.
struct Program {
  const char* name;
  const char* path;
};
// Every program of the build's list, in its order.
inline constexpr Program kAllPrograms[] = {
#include "programs_under_test.inc"
};
// The program of that name; a name not in the list fails the test.
const Program& program_named(std::string_view name);

// One typical session of a program, kept once in tests/golden/ for every test
// that runs it: <program>.in is typed, <program>.out is what the program
// writes, byte for byte.
struct GoldenSession {
  std::string input;
  std::string output;
};
GoldenSession golden_session(const std::string& program_name);
// The typed input alone, from the golden sessions' folder or another.
std::string golden_input(const std::string& program_name, const std::string& golden_dir = GOLDEN_DIR);

// What a test that compares a copy derived from the programs (the golden
// output, a page's example, a README sample) says when the copy differs:
// the command that rewrites the copies, as the README gives it.
inline const std::string kStaleCopyHint =
    "if the program is right and the copy stale, rewrite the copies with: " + std::string(kBlessCommand);

// The bytes of a file; one that cannot be opened throws, naming it.
std::string file_contents(const std::string& path);

// How the programs write the NaN that an invalid operation gives on this
// processor: its sign bit is the processor's choice, set on x86 and clear on
// most others. Computed here, on the processor the programs run on.
std::string nan_of_zero_divided_by_zero();
std::string nan_of_infinity_minus_infinity();
// text with each "-NaN" (the golden sessions were written on x86, where a
// NaN from 0 / 0 has its sign bit set) as this processor writes that NaN.
std::string with_this_processors_nan(std::string text);

// Feeds input (then the end of input) to standard input; a program still
// running after the timeout is killed.
RunResult run_program(const std::string& path, std::string_view input, OutputTarget target = OutputTarget::kPipe,
                      int timeout_ms = kDefaultRunTimeoutMs);

// A program on a pseudo-terminal: standard input and output are the
// terminal, standard error goes nowhere. Raw, the terminal neither echoes
// nor translates, so the screen holds exactly the program's bytes; as a user
// has it, it echoes what is typed and writes each line end as CR LF.
enum class TerminalMode { kRaw, kAsAUserHasIt };

class TerminalSession {
 public:
  explicit TerminalSession(const std::string& path, TerminalMode mode = TerminalMode::kRaw);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Reads what the program writes until the screen ends with `expected`
  // (true), or until it cannot come: the program has ended, or waits for
  // input and has written everything, or the timeout has passed (false).
  // The screen keeps everything read.
  bool wait_for_screen_ending(std::string_view expected, int timeout_ms = 5000);
  void type(std::string_view keys);
  // Whether the program has ended within the timeout; then exit_status holds
  // its status.
  bool wait_for_exit(int timeout_ms);
  // Whether the program is still running after waiting the given time.
  bool still_running_after(int ms);
  // Reads what the program writes until it waits for input: blocked in a
  // read of its standard input, everything typed before taken. True then;
  // false when it ended first or the timeout passed. A raw terminal's screen
  // then holds every byte that the program has written. Where the system
  // does not show a program's reads (under an emulator), until it has
  // written nothing for a while instead.
  bool wait_until_reading(int timeout_ms = 5000);
  // Reads what the program writes until it ends or waits for input, as
  // wait_until_reading sees it, or the timeout passes. Under an emulator
  // it cannot see the program wait: it waits for the end or the timeout.
  enum class Outcome { kEnded, kWaitsForInput, kNeither };
  Outcome wait_for_exit_or_input(int timeout_ms);
  // Reads until the program has written nothing for quiet_ms.
  void wait_until_quiet(int quiet_ms);

  const std::string& screen() const { return screen_; }
  int exit_status() const { return exit_status_; }

 private:
  struct Reads {
    bool visible = false;           // the system shows them
    bool blocked_in_input = false;  // waiting in a read of standard input
    long completed = -1;            // reads that have returned
    long bytes_written = -1;        // what its writes have handed over
  };
  Reads reads_of_the_program() const;
  bool waits_for_input() const;
  // A program that waits for input has written everything it will write
  // until it is typed at, but the terminal may pass it on later: on a raw
  // terminal, whose screen holds exactly the program's bytes, reads until
  // the screen has them all, or the deadline passes.
  void catch_up(std::chrono::steady_clock::time_point deadline);
  // How often a wait looks at the program, and how long a program whose
  // reads cannot be seen must have written nothing to count as waiting.
  static constexpr int kLookEveryMs = 1;
  static constexpr int kQuietMs = 150;
  bool has_ended();
  void read_available(int timeout_ms);
  void drain();

  TerminalMode mode_;
  int master_ = -1;
  int pid_ = -1;
  bool exited_ = false;
  int exit_status_ = -1;
  long reads_when_typed_ = -1;  // the completed reads when keys were last typed
  std::string screen_;
};

// The golden session typed at a terminal as a user has it, a line each time
// the program waits for input: what the terminal then shows, as wide as the
// manual's examples, and whether and how the program ended.
struct TypedScreen {
  Lines lines;
  bool ended = false;
  int exit_status = -1;
};
TypedScreen screen_of_golden_session(const Program& program);
// The same for any input, typed line by line.
TypedScreen screen_of_typed_session(const Program& program, const std::string& input);

}  // namespace testing_support
