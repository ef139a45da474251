// Starting a program as a child process through pipes or on a
// pseudo-terminal, feeding its input and collecting what it writes.

#include "program_runner.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>

namespace testing_support {

namespace {

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(what);
}

// The words of the emulator that runs the target's programs on a cross
// build, separated by spaces; none on a native build.
std::vector<std::string> emulator_words() {
  std::vector<std::string> words;
  const char* const emulator_setting = PROGRAM_EMULATOR;
  const std::string_view emulator(emulator_setting);
  for (std::size_t start = 0; start < emulator.size();) {
    const std::size_t end = std::min(emulator.find(' ', start), emulator.size());
    if (end > start) words.emplace_back(emulator.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

// The programs are started through the peak probe, which reports their peak
// resident size on file descriptor 3. Natively the program is started by
// another name: the error line must name the program itself. Under an
// emulator both the probe and the program run in it, since the system may
// not know how to start the target's programs.
[[noreturn]] void exec_program(const std::string& path) {
  const std::vector<std::string> emulator = emulator_words();
  std::vector<std::string> words;
  if (emulator.empty()) {
    words = {PEAK_PROBE_PATH, PEAK_PROBE_PATH, path, "started-by-another-name"};
  } else {
    words = emulator;
    words.insert(words.begin(), emulator.front());
    words.emplace_back(PEAK_PROBE_PATH);
    words.push_back(emulator.front());
    words.insert(words.end(), emulator.begin(), emulator.end());
    words.push_back(path);
  }
  // words[0] is the file to run, the rest its argument vector.
  std::vector<char*> arguments;
  for (std::size_t i = 1; i < words.size(); ++i) arguments.push_back(words[i].data());
  arguments.push_back(nullptr);
  ::execvp(words[0].c_str(), arguments.data());
  ::_exit(127);
}

// A program on a terminal, natively started as itself, so that its session
// can watch its reads; under an emulator, the emulator running it.
[[noreturn]] void exec_as_itself(const std::string& path) {
  std::vector<std::string> words = emulator_words();
  words.push_back(path);
  std::vector<char*> arguments;
  arguments.reserve(words.size() + 1);
  for (std::string& word : words) arguments.push_back(word.data());
  arguments.push_back(nullptr);
  ::execvp(words[0].c_str(), arguments.data());
  ::_exit(127);
}

void finish_status(int status, RunResult& result) {
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
}

}  // namespace

namespace {

using Clock = std::chrono::steady_clock;

struct Pipe {
  int read = -1;
  int write = -1;
};

Pipe new_pipe() {
  int ends[2];
  check(::pipe(ends) == 0, "pipe");
  return {ends[0], ends[1]};
}

// The parent's ends of a started program's descriptors; -1 once closed.
struct Child {
  pid_t pid = -1;
  int to_child = -1;
  int from_child = -1;  // standard output, when a pipe
  int errors_from_child = -1;
  int peak_from_child = -1;      // the peak probe's figure
  int output_file = -1;          // standard output, when a regular file
  int silent_input = -1;         // standard input, sent in full and kept open
  int input_file = -1;           // standard input, when a regular file: shares the program's offset
  std::size_t error_filler = 0;  // bytes that filled standard error before the start
};

// The filler of a full pipe, which the errors read begin with.
constexpr char kFiller = '.';

// Makes the pipe non-blocking, as its reader and writer share it, and fills
// it; returns how many bytes that took.
std::size_t fill(int pipe_write_end) {
  check(::fcntl(pipe_write_end, F_SETFL, ::fcntl(pipe_write_end, F_GETFL) | O_NONBLOCK) == 0, "O_NONBLOCK");
  constexpr std::size_t kPage = 4096;  // what a pipe takes at a time
  const std::string block(kPage, kFiller);
  std::size_t filled = 0;
  for (ssize_t count = 0; (count = ::write(pipe_write_end, block.data(), block.size())) > 0;)
    filled += static_cast<std::size_t>(count);
  check(errno == EAGAIN, "filling a pipe");
  return filled;
}

void limit(int resource, long bytes) {
  const rlimit value = {static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
  ::setrlimit(resource, &value);
}

// In the forked child: sets up the descriptors and limits, then starts the program.
[[noreturn]] void become_program(const std::string& path, const RunOptions& options, Pipe input, Pipe output,
                                 Pipe errors, Pipe peak, const Child& files) {
  const int output_file = files.output_file;
  // Its own process group, so that a timeout ends the probe and the program.
  ::setpgid(0, 0);
  // Standard input first: the ends of the pipes may be 0 to 3 themselves
  // in a process that has nothing else open, and the dups below would
  // overwrite them.
  if (options.source == InputSource::kPipe) {
    ::dup2(input.read, 0);
  } else if (options.source == InputSource::kRegularFile) {
    ::dup2(files.input_file, 0);
  } else if (options.source == InputSource::kDirectory) {
    const int directory = ::open("/", O_RDONLY | O_DIRECTORY);
    ::dup2(directory, 0);
    ::close(directory);
  } else {
    ::close(0);
  }
  ::dup2(errors.write, 2);
  ::dup2(peak.write, 3);
  if (options.target == OutputTarget::kPipe || options.target == OutputTarget::kReaderGoneAway ||
      options.target == OutputTarget::kTerminal) {
    ::dup2(output.write, 1);
  } else if (options.target == OutputTarget::kFullDisk) {
    const int full = ::open("/dev/full", O_WRONLY);
    ::dup2(full, 1);
    ::close(full);
  } else if (options.target == OutputTarget::kClosed) {
    ::close(1);
  } else {
    ::dup2(output_file, 1);
  }
  for (int fd : {input.read, input.write, output.read, output.write, errors.read, errors.write, peak.read, peak.write,
                 output_file, files.input_file}) {
    if (fd > 3) ::close(fd);
  }
  if (options.nonblocking_input) ::fcntl(0, F_SETFL, ::fcntl(0, F_GETFL) | O_NONBLOCK);
  if (options.nonblocking_output) ::fcntl(1, F_SETFL, ::fcntl(1, F_GETFL) | O_NONBLOCK);
  if (options.file_size_limit >= 0) limit(RLIMIT_FSIZE, options.file_size_limit);
  // An environment of its own: only what finds the emulator, and the
  // emulator's stack size set below.
  if (options.own_environment) {
    const char* const path = ::getenv("PATH");
    const std::string path_variable = path != nullptr ? path : "/usr/bin:/bin";
    ::clearenv();
    ::setenv("PATH", path_variable.c_str(), 1);
  }
  // qemu-user gives its guest a stack of its own size, and needs a large one itself.
  if (options.stack_limit >= 0 && programs_run_in_an_emulator()) {
    ::setenv("QEMU_STACK_SIZE", std::to_string(options.stack_limit).c_str(), 1);
  } else if (options.stack_limit >= 0) {
    limit(RLIMIT_STACK, options.stack_limit);
  }
  // The child must see the default actions, as from a shell.
  ::signal(SIGPIPE, SIG_DFL);
  ::signal(SIGXFSZ, SIG_DFL);
  exec_program(path);
}

Child start_program(const std::string& path, const RunOptions& options) {
  const Pipe input = new_pipe();
  Pipe output = new_pipe();
  const Pipe errors = new_pipe();
  const Pipe peak = new_pipe();
  if (options.output_pipe_capacity > 0)
    check(::fcntl(output.write, F_SETPIPE_SZ, options.output_pipe_capacity) >= 0, "F_SETPIPE_SZ");
  if (options.target == OutputTarget::kReaderGoneAway) {
    ::close(output.read);
    output.read = -1;
  }
  if (options.target == OutputTarget::kTerminal) {
    // The terminal in place of the output pipe: the program writes to its
    // one side, the test reads the other.
    ::close(output.read);
    ::close(output.write);
    output.read = ::posix_openpt(O_RDWR | O_NOCTTY);
    check(output.read >= 0 && ::grantpt(output.read) == 0 && ::unlockpt(output.read) == 0, "pseudo-terminal");
    output.write = ::open(::ptsname(output.read), O_RDWR | O_NOCTTY);
    check(output.write >= 0, "terminal");
    termios settings;
    ::tcgetattr(output.write, &settings);
    settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    ::tcsetattr(output.write, TCSANOW, &settings);
  }
  Child child;
  if (options.full_error_pipe_read_after_ms > 0) child.error_filler = fill(errors.write);
  if (options.target == OutputTarget::kRegularFile) {
    char name[] = "/tmp/program-output-XXXXXX";
    child.output_file = ::mkstemp(name);
    check(child.output_file >= 0, "mkstemp");
    ::unlink(name);
  }
  if (options.source == InputSource::kRegularFile) {
    char name[] = "/tmp/program-input-XXXXXX";
    child.input_file = ::mkstemp(name);
    check(child.input_file >= 0, "mkstemp");
    ::unlink(name);
    for (const std::string& piece : options.input_pieces)
      check(::write(child.input_file, piece.data(), piece.size()) == static_cast<ssize_t>(piece.size()), "input file");
    check(::lseek(child.input_file, 0, SEEK_SET) == 0, "input file");
  }
  child.pid = ::fork();
  check(child.pid >= 0, "fork");
  if (child.pid == 0) become_program(path, options, input, output, errors, peak, child);
  for (int fd : {input.read, output.write, errors.write, peak.write}) ::close(fd);
  // The test process must survive a program that stops reading early.
  ::signal(SIGPIPE, SIG_IGN);
  child.to_child = input.write;
  child.from_child = output.read;
  child.errors_from_child = errors.read;
  child.peak_from_child = peak.read;
  return child;
}

// Standard input, piece by piece; endless input starts over at the end.
class InputPieces {
 public:
  explicit InputPieces(const RunOptions& options) : options_(options) { skip_empty(); }
  bool done() const { return piece_ == options_.input_pieces.size(); }
  std::string_view rest_of_piece() const { return std::string_view(options_.input_pieces[piece_]).substr(written_); }
  // Counts count bytes as sent; true when that finished a piece.
  bool sent(std::size_t count) {
    written_ += count;
    if (!rest_of_piece().empty()) return false;
    skip_empty();
    return true;
  }

 private:
  // Pieces that are empty send nothing.
  void skip_empty() {
    while (!done() && rest_of_piece().empty()) {
      ++piece_;
      written_ = 0;
      if (done() && options_.endless_input) piece_ = 0;
    }
  }

  const RunOptions& options_;
  std::size_t piece_ = 0;
  std::size_t written_ = 0;
};

void close_input(Child& child, RunResult& result, bool all_delivered) {
  ::close(child.to_child);
  child.to_child = -1;
  result.input_delivered = all_delivered;
}

// After the last piece: the end of input, or silence on an input that stays open.
void finish_input(Child& child, const RunOptions& options, RunResult& result) {
  if (!options.input_stays_open) {
    close_input(child, result, true);
    return;
  }
  result.input_delivered = true;
  child.silent_input = child.to_child;
  child.to_child = -1;
}

// Reads what arrived on standard output (is_output) or standard error; closes
// it at its end, or when the reader leaves. Returns whether output arrived.
bool read_from(int& fd, bool is_output, const RunOptions& options, RunResult& result) {
  char block[65536];
  const std::size_t size =
      is_output && options.output_read_size > 0 ? std::min(options.output_read_size, sizeof block) : sizeof block;
  const ssize_t count = ::read(fd, block, size);
  std::string& text = is_output ? result.output : result.error_output;
  if (count > 0) text.append(block, static_cast<std::size_t>(count));
  const bool reader_leaves = is_output && options.leave_after_bytes > 0 && text.size() >= options.leave_after_bytes;
  if (count <= 0 || reader_leaves) {
    ::close(fd);
    fd = -1;
  }
  return is_output && count > 0;
}

// Sends the input and reads the outputs until the program has closed both
// outputs, or the timeout has passed.
void pump(Child& child, const RunOptions& options, RunResult& result) {
  InputPieces input(options);
  // Input that is not a pipe has nothing to send through it.
  if (input.done() || options.source != InputSource::kPipe) finish_input(child, options, result);
  if (child.to_child >= 0) ::fcntl(child.to_child, F_SETFL, O_NONBLOCK);
  const auto deadline = Clock::now() + std::chrono::milliseconds(options.timeout_ms);
  auto next_piece_at = Clock::now();
  auto next_read_at = Clock::now();
  const auto errors_read_at = Clock::now() + std::chrono::milliseconds(options.full_error_pipe_read_after_ms);
  while (child.from_child >= 0 || child.errors_from_child >= 0) {
    const auto now = Clock::now();
    if (now >= deadline) {
      result.timed_out = true;
      ::kill(-child.pid, SIGKILL);
      return;
    }
    // Sleep in poll until the next pause ends, if one is due before the deadline.
    const bool sending = child.to_child >= 0 && now >= next_piece_at;
    const bool reading = child.from_child >= 0 && now >= next_read_at;
    const bool reading_errors = child.errors_from_child >= 0 && now >= errors_read_at;
    auto wake_at = deadline;
    if (child.to_child >= 0 && !sending) wake_at = std::min(wake_at, next_piece_at);
    if (child.from_child >= 0 && !reading) wake_at = std::min(wake_at, next_read_at);
    if (child.errors_from_child >= 0 && !reading_errors) wake_at = std::min(wake_at, errors_read_at);
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(wake_at - now);
    pollfd fds[3] = {{sending ? child.to_child : -1, POLLOUT, 0},
                     {reading ? child.from_child : -1, POLLIN, 0},
                     {reading_errors ? child.errors_from_child : -1, POLLIN, 0}};
    if (::poll(fds, 3, static_cast<int>(wait.count())) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if ((fds[0].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
      const std::string_view rest = input.rest_of_piece();
      const ssize_t count = ::write(child.to_child, rest.data(), rest.size());
      if (count < 0 && errno != EAGAIN) {
        close_input(child, result, false);
      } else if (input.sent(static_cast<std::size_t>(std::max<ssize_t>(count, 0)))) {
        if (input.done()) finish_input(child, options, result);
        next_piece_at = Clock::now() + std::chrono::milliseconds(options.pause_before_piece_ms);
      }
    }
    if ((fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && read_from(child.from_child, true, options, result))
      next_read_at = Clock::now() + std::chrono::milliseconds(options.pause_after_read_ms);
    if ((fds[2].revents & (POLLIN | POLLHUP | POLLERR)) != 0)
      read_from(child.errors_from_child, false, options, result);
  }
}

// Waits for the program's end and takes its status, its peak and a regular
// file's output.
void collect(Child& child, RunResult& result) {
  for (int fd : {child.to_child, child.from_child, child.errors_from_child, child.silent_input}) {
    if (fd >= 0) ::close(fd);
  }
  // The filler, whole, is left out; a filler cut short stays, and shows.
  if (child.error_filler > 0 && result.error_output.starts_with(std::string(child.error_filler, kFiller)))
    result.error_output.erase(0, child.error_filler);
  int status = 0;
  ::waitpid(child.pid, &status, 0);
  finish_status(status, result);
  char peak[32] = {};
  if (::read(child.peak_from_child, peak, sizeof peak - 1) > 0) result.peak_resident_kib = std::atol(peak);
  ::close(child.peak_from_child);
  if (child.input_file >= 0) {
    char block[65536];
    for (ssize_t count = 0; (count = ::read(child.input_file, block, sizeof block)) > 0;)
      result.rest_of_input_file.append(block, static_cast<std::size_t>(count));
    ::close(child.input_file);
  }
  if (child.output_file >= 0) {
    char block[65536];
    ssize_t count = 0;
    for (off_t offset = 0; (count = ::pread(child.output_file, block, sizeof block, offset)) > 0; offset += count)
      result.output.append(block, static_cast<std::size_t>(count));
    ::close(child.output_file);
  }
}

}  // namespace

RunResult run_program(const std::string& path, const RunOptions& options) {
  Child child = start_program(path, options);
  RunResult result;
  pump(child, options, result);
  collect(child, result);
  return result;
}

std::string file_contents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file.is_open()) throw std::runtime_error("cannot read " + path);
  // A directory opens, and its read throws (libstdc++) or fails.
  try {
    std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (!file.bad()) return text;
  } catch (const std::ios_base::failure&) {
  }
  throw std::runtime_error("cannot read " + path);
}

std::string golden_input(const std::string& program_name, const std::string& golden_dir) {
  return file_contents(golden_dir + "/" + program_name + ".in");
}

GoldenSession golden_session(const std::string& program_name) {
  GoldenSession golden{golden_input(program_name), ""};
  // The output is derived from the program: one that is missing is written
  // by bless, never by hand.
  try {
    golden.output = file_contents(std::string(GOLDEN_DIR) + "/" + program_name + ".out");
  } catch (const std::runtime_error& error) {
    throw std::runtime_error(std::string(error.what()) +
                             "; write the golden output with: " + std::string(kBlessCommand));
  }
  return golden;
}

namespace {

std::string as_written(double nan) { return std::signbit(nan) ? "-NaN" : "NaN"; }

}  // namespace

// Volatile operands, so that the operation runs on this processor instead of
// being folded by the compiler.
std::string nan_of_zero_divided_by_zero() {
  volatile double zero = 0.0;
  return as_written(zero / zero);
}

std::string nan_of_infinity_minus_infinity() {
  volatile double infinity = std::numeric_limits<double>::infinity();
  return as_written(infinity - infinity);
}

std::string with_this_processors_nan(std::string text) {
  const std::string nan = nan_of_zero_divided_by_zero();
  const std::string x86_nan = "-NaN";
  for (std::size_t at = text.find(x86_nan); at != std::string::npos; at = text.find(x86_nan, at + nan.size()))
    text.replace(at, x86_nan.size(), nan);
  return text;
}

const Program& program_named(std::string_view name) {
  for (const Program& program : kAllPrograms) {
    if (program.name == name) return program;
  }
  throw std::runtime_error("no program of that name in the build's list");
}

bool programs_run_in_an_emulator() { return !emulator_words().empty(); }

int allowing_for_an_emulator(int native_ms) {
  // qemu-user ran the slowest run, 125,000 calculator cycles, over ten times
  // slower than natively on a loaded machine; the allowances have a margin of their own.
  constexpr int kEmulatorSlowdown = 10;
  return programs_run_in_an_emulator() ? native_ms * kEmulatorSlowdown : native_ms;
}

RunResult run_program(const std::string& path, std::string_view input, OutputTarget target, int timeout_ms) {
  RunOptions options;
  options.target = target;
  options.timeout_ms = timeout_ms;
  options.input_pieces = {std::string(input)};
  return run_program(path, options);
}

TerminalSession::TerminalSession(const std::string& path, TerminalMode mode) : mode_(mode) {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
  check(master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0, "pseudo-terminal");
  const std::string slave_name = ::ptsname(master_);
  pid_ = ::fork();
  check(pid_ >= 0, "fork");
  if (pid_ == 0) {
    ::setsid();
    const int slave = ::open(slave_name.c_str(), O_RDWR);
    termios settings;
    ::tcgetattr(slave, &settings);
    if (mode == TerminalMode::kRaw) {
      settings.c_lflag &= ~static_cast<tcflag_t>(ECHO);
      settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    } else {
      settings.c_lflag |= ICANON | ECHO;
      settings.c_oflag |= OPOST | ONLCR;
    }
    ::tcsetattr(slave, TCSANOW, &settings);
    ::dup2(slave, 0);
    ::dup2(slave, 1);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 2);
    ::close(slave);
    ::close(null);
    ::close(master_);
    exec_as_itself(path);
  }
}

TerminalSession::~TerminalSession() {
  if (!exited_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  ::close(master_);
}

void TerminalSession::read_available(int timeout_ms) {
  pollfd fd = {master_, POLLIN, 0};
  if (::poll(&fd, 1, timeout_ms) <= 0) return;
  char block[4096];
  const ssize_t count = ::read(master_, block, sizeof block);
  if (count > 0) screen_.append(block, static_cast<std::size_t>(count));
}

bool TerminalSession::wait_for_screen_ending(std::string_view expected, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!screen_.ends_with(expected)) {
    // A program that has ended, or waits for input, writes no more until it
    // is typed at: what it wrote is on its way, and then the screen is whole.
    if (has_ended()) return screen_.ends_with(expected);
    if (waits_for_input()) {
      if (mode_ == TerminalMode::kRaw) {
        catch_up(deadline);
      } else {
        // An echoing terminal adds bytes of its own: until nothing more comes.
        for (std::size_t seen = std::string::npos; !screen_.ends_with(expected) && screen_.size() != seen;) {
          seen = screen_.size();
          read_available(allowing_for_an_emulator(kQuietMs));
        }
      }
      return screen_.ends_with(expected);
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    read_available(std::min(kLookEveryMs, static_cast<int>(left.count())));
  }
  return true;
}

TerminalSession::Outcome TerminalSession::wait_for_exit_or_input(int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (has_ended()) return Outcome::kEnded;
    if (waits_for_input()) return Outcome::kWaitsForInput;
    if (std::chrono::steady_clock::now() >= deadline) return Outcome::kNeither;
    read_available(kLookEveryMs);
  }
}

void TerminalSession::type(std::string_view keys) {
  reads_when_typed_ = reads_of_the_program().completed;
  check(::write(master_, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size()), "type");
}

// From the kernel's view of the process: the system call it is blocked in
// (its number, then its arguments) and the count of its completed reads.
// Neither can be read of an emulator, whose system calls are the host's.
TerminalSession::Reads TerminalSession::reads_of_the_program() const {
  Reads reads;
  if (programs_run_in_an_emulator()) return reads;
  const std::string process = "/proc/" + std::to_string(pid_);
  // The count of reads and of the bytes written.
  const auto counts = [&process](Reads& into) {
    std::ifstream io(process + "/io");
    for (std::string field; io >> field;) {
      if (field == "syscr:") io >> into.completed;
      if (field == "wchar:") io >> into.bytes_written;
    }
  };
  // The counts before and after the call: a read that returned in between
  // would make a call seen before it look like one after it.
  Reads before;
  counts(before);
  std::ifstream call(process + "/syscall");
  std::string number;
  std::string descriptor;
  if (!(call >> number) || before.completed < 0) return reads;
  call >> descriptor;
  counts(reads);
  reads.visible = reads.completed >= 0;
  reads.blocked_in_input =
      number == std::to_string(SYS_read) && descriptor == "0x0" && reads.completed == before.completed;
  return reads;
}

bool TerminalSession::waits_for_input() const {
  const Reads reads = reads_of_the_program();
  return reads.visible && reads.blocked_in_input && reads.completed > reads_when_typed_;
}

void TerminalSession::catch_up(std::chrono::steady_clock::time_point deadline) {
  const long written = reads_of_the_program().bytes_written;
  while (static_cast<long>(screen_.size()) < written && std::chrono::steady_clock::now() < deadline)
    read_available(kLookEveryMs);
}

bool TerminalSession::wait_until_reading(int timeout_ms) {
  // Where the reads cannot be seen: a program that has written nothing for
  // a while waits for input, on a loaded machine or an emulator too.
  if (!reads_of_the_program().visible) {
    wait_until_quiet(allowing_for_an_emulator(kQuietMs));
    return !has_ended();
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  if (wait_for_exit_or_input(timeout_ms) != Outcome::kWaitsForInput) return false;
  if (mode_ == TerminalMode::kRaw) catch_up(deadline);
  return true;
}

bool TerminalSession::has_ended() { return !still_running_after(0); }

bool TerminalSession::wait_for_exit(int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!exited_) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      exited_ = true;
      exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      drain();
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) return false;
    read_available(10);
  }
  return true;
}

// What the program wrote before it ended may still be on its way through
// the terminal: read until the terminal reports that its other side is
// closed (EIO) and everything is read. The wait is only a guard.
void TerminalSession::drain() {
  constexpr int kGuardMs = 5000;
  for (;;) {
    pollfd fd = {master_, POLLIN, 0};
    if (::poll(&fd, 1, allowing_for_an_emulator(kGuardMs)) <= 0) return;
    char block[4096];
    const ssize_t count = ::read(master_, block, sizeof block);
    if (count <= 0) return;
    screen_.append(block, static_cast<std::size_t>(count));
  }
}

bool TerminalSession::still_running_after(int ms) { return !wait_for_exit(ms); }

void TerminalSession::wait_until_quiet(int quiet_ms) {
  for (std::size_t seen = screen_.size();; seen = screen_.size()) {
    read_available(quiet_ms);
    if (screen_.size() == seen) return;
  }
}

TypedScreen screen_of_typed_session(const Program& program, const std::string& input) {
  constexpr int kEndsWithinMs = 15000;
  TerminalSession session(program.path, TerminalMode::kAsAUserHasIt);
  for (const std::string& line : lines_of(input)) {
    if (!session.wait_until_reading()) break;
    session.type(line + "\n");
  }
  TypedScreen typed;
  typed.ended = session.wait_for_exit(allowing_for_an_emulator(kEndsWithinMs));
  typed.exit_status = session.exit_status();
  typed.lines = screen_lines(session.screen(), kExampleWidth);
  return typed;
}

TypedScreen screen_of_golden_session(const Program& program) {
  return screen_of_typed_session(program, golden_input(program.name));
}

}  // namespace testing_support
