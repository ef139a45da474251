#pragma once
// A program on a pseudo-terminal, typed at as a user would: standard input
// and output are the terminal, standard error goes nowhere. Each wait reads
// what the program writes until it sees what it waits for, and fails, saying
// what it saw instead, when the program cannot bring it any more or the
// deadline passes.

#include <string>
#include <string_view>
#include <vector>

#include "screen_text.hpp"

namespace testing_support {

// Raw, the terminal neither echoes nor translates, so the screen holds
// exactly the program's bytes; as a user has it, it echoes what is typed
// and writes each line end as CR LF.
enum class TerminalMode { kRaw, kAsAUserHasIt };

// How long a wait may take natively; an emulator is allowed ten times that.
inline constexpr int kTerminalWaitMs = 5000;

// What a wait saw: empty when it saw what it waited for, else what it saw
// instead ("the program ended", ...).
using Seen = std::string;

// What the kernel shows of a process (/proc/<pid>/io and /proc/<pid>/syscall):
// the reads that have returned and the bytes its writes handed over, and the
// system call it is in, by number and first argument.
struct ReadCounts {
  long completed = -1;
  long bytes_written = -1;
};
struct SystemCall {
  std::string number;
  std::string first_argument;
};
// Whether the process is blocked in a read of standard input, from the
// counts taken before and after its call: a read that returned in between
// would make the call seen before it look like the next one.
bool blocked_in_input(const ReadCounts& before, const SystemCall& call, const ReadCounts& after,
                      std::string_view number_of_read);

class TerminalSession {
 public:
  explicit TerminalSession(const std::string& path, TerminalMode mode = TerminalMode::kRaw);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  void type(std::string_view keys);
  // Until the program waits for input: blocked in a read of its standard
  // input, everything typed before taken, and the screen holding everything
  // that it has written.
  Seen wait_for_input(int timeout_ms = kTerminalWaitMs);
  // Until the screen ends with expected.
  Seen wait_for_screen_ending(std::string_view expected, int timeout_ms = kTerminalWaitMs);
  // Until the program has ended and the screen holds all that it wrote.
  Seen wait_for_end(int timeout_ms = kTerminalWaitMs);

  const std::string& screen() const { return screen_; }
  // Where the echo of each typed key stands on the screen, as a user has
  // the terminal.
  const std::vector<ByteSpan>& typed_spans() const { return typed_spans_; }
  int exit_status() const { return exit_status_; }

 private:
  struct Reads {
    // Blocked in a read of standard input that came after the last keys
    // typed, if any: waiting for more.
    bool waits_for_input = false;
    ReadCounts counts;
  };
  Reads reads_of_the_program() const;
  bool waits_for_input() const;
  bool has_ended();
  // Whether the screen holds every byte that the program has written, and
  // the echo of every key typed.
  bool screen_is_whole(long bytes_written) const;
  void read_available(int timeout_ms);
  void drain();

  TerminalMode mode_;
  int master_ = -1;
  int pid_ = -1;
  bool exited_ = false;
  int exit_status_ = -1;
  long reads_when_typed_ = -1;  // the completed reads when keys were last typed
  long keys_typed_ = 0;
  std::string screen_;
  std::vector<ByteSpan> typed_spans_;
};

// The golden session typed at a terminal as a user has it, a line each time
// the program waits for input: what the terminal then shows, as wide as the
// manual's examples. Fails, saying why, unless the program ends with status 0.
struct TypedScreen {
  Lines lines;
  Seen fault;  // empty when the session went as it should
};
TypedScreen screen_of_typed_session(const std::string& path, const std::string& input);

}  // namespace testing_support
