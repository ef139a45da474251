// The session sees the program wait for input in the kernel's view of the
// process: the system call it is blocked in and the count of its reads and
// of the bytes it wrote (/proc/<pid>/syscall and /proc/<pid>/io). Under
// qemu-user, which makes the program's system calls as its own, the same
// view holds, with the host's number for read.

#include "terminal_session.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "program_runner.hpp"

namespace testing_support {

namespace {

using Clock = std::chrono::steady_clock;

// How often a wait looks at the program.
constexpr int kLookEveryMs = 1;

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(what);
}

// The number of read as the kernel that shows the program counts it: the
// call that reads this process's own /proc/self/syscall is that read. On a
// cross build it is the host's number, not the target's.
const std::string& number_of_read() {
  static const std::string number = [] {
    std::ifstream call("/proc/self/syscall");
    std::string first;
    call >> first;
    return first;
  }();
  return number;
}

Clock::time_point deadline_after(int timeout_ms) {
  return Clock::now() + std::chrono::milliseconds(allowing_for_an_emulator(timeout_ms));
}

std::string within(int timeout_ms) { return " within " + std::to_string(allowing_for_an_emulator(timeout_ms)) + " ms"; }

// Keys that the terminal echoes, a line end as CR LF: printable characters,
// tabs and line ends, not the end-of-input key.
long echoed(std::string_view keys) {
  return static_cast<long>(std::count_if(keys.begin(), keys.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 || c == '\n' || c == '\t';
  }));
}

}  // namespace

TerminalSession::TerminalSession(const std::string& path, TerminalMode mode) : mode_(mode) {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  check(master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0, "pseudo-terminal");
  const std::string other_side = ::ptsname(master_);
  std::vector<std::string> words = command_words(path);
  pid_ = ::fork();
  check(pid_ >= 0, "fork");
  if (pid_ != 0) return;
  ::setsid();
  const int terminal = ::open(other_side.c_str(), O_RDWR);
  termios settings;
  ::tcgetattr(terminal, &settings);
  if (mode == TerminalMode::kRaw) {
    settings.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  } else {
    settings.c_lflag |= ICANON | ECHO;
    settings.c_oflag |= OPOST | ONLCR;
  }
  ::tcsetattr(terminal, TCSANOW, &settings);
  ::dup2(terminal, 0);
  ::dup2(terminal, 1);
  const int nowhere = ::open("/dev/null", O_WRONLY);
  ::dup2(nowhere, 2);
  ::close(terminal);
  ::close(nowhere);
  std::vector<char*> arguments;
  arguments.reserve(words.size() + 1);
  for (std::string& word : words) arguments.push_back(word.data());
  arguments.push_back(nullptr);
  ::execvp(arguments[0], arguments.data());
  ::_exit(127);
}

TerminalSession::~TerminalSession() {
  if (!exited_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  ::close(master_);
}

void TerminalSession::type(std::string_view keys) {
  reads_when_typed_ = reads_of_the_program().counts.completed;
  keys_typed_ += echoed(keys);
  // The terminal echoes the keys before the program can read them, so the
  // echo follows what is on the screen now, a line end as CR LF.
  if (mode_ == TerminalMode::kAsAUserHasIt) {
    const auto echo = static_cast<std::size_t>(echoed(keys) + std::count(keys.begin(), keys.end(), '\n'));
    typed_spans_.push_back({screen_.size(), screen_.size() + echo});
  }
  check(::write(master_, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size()), "type");
}

void TerminalSession::read_available(int timeout_ms) {
  pollfd fd = {master_, POLLIN, 0};
  if (::poll(&fd, 1, timeout_ms) <= 0) return;
  char block[4096];
  const ssize_t count = ::read(master_, block, sizeof block);
  if (count > 0) screen_.append(block, static_cast<std::size_t>(count));
}

bool blocked_in_input(const ReadCounts& before, const SystemCall& call, const ReadCounts& after,
                      std::string_view number_of_read) {
  return before.completed >= 0 && after.completed == before.completed && call.number == number_of_read &&
         call.first_argument == "0x0";
}

TerminalSession::Reads TerminalSession::reads_of_the_program() const {
  const std::string process = "/proc/" + std::to_string(pid_);
  const auto counts = [&process] {
    ReadCounts counted;
    std::ifstream io(process + "/io");
    for (std::string field; io >> field;) {
      if (field == "syscr:") io >> counted.completed;
      if (field == "wchar:") io >> counted.bytes_written;
    }
    return counted;
  };
  const ReadCounts before = counts();
  SystemCall call;
  std::ifstream(process + "/syscall") >> call.number >> call.first_argument;
  Reads reads;
  reads.counts = counts();
  reads.waits_for_input =
      blocked_in_input(before, call, reads.counts, number_of_read()) && reads.counts.completed > reads_when_typed_;
  return reads;
}

bool TerminalSession::waits_for_input() const { return reads_of_the_program().waits_for_input; }

// Raw, the screen is the program's bytes. Echoing, each of the program's
// line ends and each echoed one comes as CR LF: the screen holds the bytes
// written, the keys echoed, and one CR for each of its line ends.
bool TerminalSession::screen_is_whole(long bytes_written) const {
  const long screen = static_cast<long>(screen_.size());
  if (mode_ == TerminalMode::kRaw) return screen >= bytes_written;
  const long line_ends = static_cast<long>(std::count(screen_.begin(), screen_.end(), '\n'));
  return screen >= bytes_written + keys_typed_ + line_ends;
}

bool TerminalSession::has_ended() {
  if (exited_) return true;
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
  exited_ = true;
  exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  drain();
  return true;
}

// What the program wrote before it ended may still be on its way through
// the terminal: read until the terminal reports that its other side is
// closed (EIO) and everything is read.
void TerminalSession::drain() {
  for (;;) {
    pollfd fd = {master_, POLLIN, 0};
    if (::poll(&fd, 1, allowing_for_an_emulator(kTerminalWaitMs)) <= 0) return;
    char block[4096];
    const ssize_t count = ::read(master_, block, sizeof block);
    if (count <= 0) return;
    screen_.append(block, static_cast<std::size_t>(count));
  }
}

Seen TerminalSession::wait_for_input(int timeout_ms) {
  const auto deadline = deadline_after(timeout_ms);
  while (Clock::now() < deadline) {
    if (has_ended()) return "the program ended";
    const Reads reads = reads_of_the_program();
    if (reads.waits_for_input) {
      while (!screen_is_whole(reads.counts.bytes_written)) {
        if (Clock::now() >= deadline) return "the screen did not show all that the program wrote" + within(timeout_ms);
        read_available(kLookEveryMs);
      }
      return "";
    }
    read_available(kLookEveryMs);
  }
  return "the program neither waited for input nor ended" + within(timeout_ms);
}

Seen TerminalSession::wait_for_screen_ending(std::string_view expected, int timeout_ms) {
  const auto deadline = deadline_after(timeout_ms);
  while (!screen_.ends_with(expected)) {
    if (has_ended()) return screen_.ends_with(expected) ? "" : "the program ended";
    if (waits_for_input()) {
      Seen waiting = wait_for_input(timeout_ms);
      if (!waiting.empty()) return waiting;
      return screen_.ends_with(expected) ? "" : "the program waits for input";
    }
    if (Clock::now() >= deadline) return "it did not come" + within(timeout_ms);
    read_available(kLookEveryMs);
  }
  return "";
}

Seen TerminalSession::wait_for_end(int timeout_ms) {
  const auto deadline = deadline_after(timeout_ms);
  while (!has_ended()) {
    if (waits_for_input()) return "the program waits for input instead of ending";
    if (Clock::now() >= deadline) return "the program did not end" + within(timeout_ms);
    read_available(kLookEveryMs);
  }
  return "";
}

TypedScreen screen_of_typed_session(const std::string& path, const std::string& input) {
  TerminalSession session(path, TerminalMode::kAsAUserHasIt);
  TypedScreen typed;
  const Lines lines = lines_of(input);
  for (std::size_t line = 0; line < lines.size() && typed.fault.empty(); ++line) {
    typed.fault = session.wait_for_input();
    if (typed.fault.empty()) {
      session.type(lines[line] + "\n");
    } else {
      typed.fault += " before line " + std::to_string(line + 1) + " was typed";
    }
  }
  if (typed.fault.empty()) typed.fault = session.wait_for_end();
  if (typed.fault.empty() && session.exit_status() != 0)
    typed.fault = "the program ended with status " + std::to_string(session.exit_status());
  typed.lines = screen_lines(session.screen(), kExampleWidth, session.typed_spans());
  return typed;
}

}  // namespace testing_support
