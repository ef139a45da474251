// The core starts the program on the descriptors that the set-ups made, then
// feeds its input and collects what it writes until it has closed its
// outputs or the timeout has passed.

#include "program_runner.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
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

using Clock = std::chrono::steady_clock;

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(what);
}

// The words of the emulator that runs the target's programs on a cross
// build, separated by spaces; none on a native build.
std::vector<std::string> emulator_words() {
  std::vector<std::string> words;
  // Through a pointer: natively the setting is empty.
  const char* const setting = PROGRAM_EMULATOR;
  const std::string_view emulator(setting);
  for (std::size_t start = 0; start < emulator.size();) {
    const std::size_t end = std::min(emulator.find(' ', start), emulator.size());
    if (end > start) words.emplace_back(emulator.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

// The programs are started through the peak probe, which reports their peak
// resident size on descriptor 3. Natively the program is started by another
// name: its error line must name the program itself. Under an emulator both
// the probe and the program run in it, since the system may not know how to
// start the target's programs.
std::vector<std::string> probed_command_words(const std::string& path) {
  const std::vector<std::string> emulator = emulator_words();
  if (emulator.empty()) return {PEAK_PROBE_PATH, PEAK_PROBE_PATH, path, "started-by-another-name"};
  std::vector<std::string> words = emulator;
  words.emplace_back(PEAK_PROBE_PATH);
  words.push_back(emulator.front());
  words.insert(words.end(), emulator.begin(), emulator.end());
  words.push_back(path);
  // The file to run first, then the argument vector.
  words.insert(words.begin(), emulator.front());
  return words;
}

// A descriptor the child gets; the parent's copy is closed once it has
// started.
struct ChildEnd {
  int fd = -1;  // -1: the child's descriptor stays closed
  void close_in_parent() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

struct Pipe {
  int read = -1;
  int write = -1;
};

Pipe new_pipe() {
  int ends[2];
  check(::pipe2(ends, O_CLOEXEC) == 0, "pipe");
  return {ends[0], ends[1]};
}

void set_nonblocking(int fd) { check(::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK) == 0, "O_NONBLOCK"); }

// An unlinked temporary file, open for reading and writing.
int temporary_file() {
  const char* const folder = std::getenv("TMPDIR");
  std::string name = folder != nullptr ? folder : "/tmp";
  name += "/program-run-XXXXXX";
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  check(fd >= 0, "mkstemp");
  ::unlink(name.c_str());
  return fd;
}

// A pseudo-terminal that passes the bytes unchanged: its master for the
// test, its other side for the program.
Pipe raw_terminal() {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  check(master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0, "pseudo-terminal");
  const int other_side = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
  check(other_side >= 0, "terminal");
  termios settings;
  ::tcgetattr(other_side, &settings);
  settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  ::tcsetattr(other_side, TCSANOW, &settings);
  return {master, other_side};
}

// What standard input needs of the parent: the pieces to write, or the file
// to read on from.
struct InputEnd {
  ChildEnd child;
  int to_child = -1;
  int shared_file = -1;
};

InputEnd prepare(const input::Typed& typed) {
  const Pipe pipe = new_pipe();
  if (typed.nonblocking) set_nonblocking(pipe.read);
  return {{pipe.read}, pipe.write, -1};
}
InputEnd prepare(const input::SharedFile& file) {
  const int fd = temporary_file();
  check(::write(fd, file.contents.data(), file.contents.size()) == static_cast<ssize_t>(file.contents.size()),
        "input file");
  check(::lseek(fd, 0, SEEK_SET) == 0, "input file");
  // The program gets the same open file, and so the same offset.
  return {{::fcntl(fd, F_DUPFD_CLOEXEC, 0)}, -1, fd};
}
InputEnd prepare(const input::Directory&) { return {{::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC)}, -1, -1}; }
InputEnd prepare(const input::Closed&) { return {}; }

// How the parent reads standard output, if it does.
struct OutputEnd {
  ChildEnd child;
  int from_child = -1;
  int file = -1;  // read back after the run
  std::size_t read_size = 65536;
  int pause_after_read_ms = 0;
  std::size_t leave_after_bytes = 0;
  std::optional<long> size_limit_bytes{};
};

OutputEnd prepare(const output::Pipe&) {
  const Pipe pipe = new_pipe();
  return {.child = {pipe.write}, .from_child = pipe.read};
}
OutputEnd prepare(const output::SlowReader& reader) {
  const Pipe ends = reader.terminal ? raw_terminal() : new_pipe();
  if (!reader.terminal) check(::fcntl(ends.write, F_SETPIPE_SZ, reader.pipe_capacity) >= 0, "F_SETPIPE_SZ");
  set_nonblocking(ends.write);
  return {.child = {ends.write},
          .from_child = ends.read,
          .read_size = reader.read_size,
          .pause_after_read_ms = reader.pause_after_read_ms};
}
OutputEnd prepare(const output::ReaderThatLeaves& reader) {
  const Pipe pipe = new_pipe();
  return {.child = {pipe.write}, .from_child = pipe.read, .leave_after_bytes = reader.after_bytes};
}
OutputEnd prepare(const output::ReaderGone&) {
  const Pipe pipe = new_pipe();
  ::close(pipe.read);
  return {.child = {pipe.write}};
}
OutputEnd prepare(const output::FullDisk&) { return {.child = {::open("/dev/full", O_WRONLY | O_CLOEXEC)}}; }
OutputEnd prepare(const output::File& file) {
  const int fd = temporary_file();
  return {.child = {::fcntl(fd, F_DUPFD_CLOEXEC, 0)}, .file = fd, .size_limit_bytes = file.size_limit_bytes};
}
OutputEnd prepare(const output::Closed&) { return {}; }

// The filler of a full error pipe, which the errors read begin with.
constexpr char kFiller = '.';

// Makes the pipe non-blocking, as its reader and writer share it, and fills
// it; returns how many bytes that took.
std::size_t fill(int pipe_write_end) {
  set_nonblocking(pipe_write_end);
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

[[noreturn]] void exec(std::vector<std::string> words) {
  std::vector<char*> arguments;
  for (std::size_t i = 1; i < words.size(); ++i) arguments.push_back(words[i].data());
  arguments.push_back(nullptr);
  ::execvp(words[0].c_str(), arguments.data());
  ::_exit(127);
}

// In the forked child: the descriptors 0 to 3 as given (every other one is
// closed on exec), the limits, and the program.
[[noreturn]] void become_program(const std::string& path, const int (&ends)[4], const Run& run,
                                 std::optional<long> size_limit_bytes) {
  // Its own process group, so that a timeout ends the probe and the program.
  ::setpgid(0, 0);
  // Out of the way first: the ends may be 0 to 3 themselves.
  int moved[4];
  for (int i = 0; i < 4; ++i) moved[i] = ends[i] >= 0 ? ::fcntl(ends[i], F_DUPFD_CLOEXEC, 10) : -1;
  for (int i = 0; i < 4; ++i) {
    if (moved[i] >= 0) {
      ::dup2(moved[i], i);
    } else {
      ::close(i);
    }
  }
  if (size_limit_bytes) limit(RLIMIT_FSIZE, *size_limit_bytes);
  if (run.small_stack) {
    const char* const search_path = ::getenv("PATH");
    const std::string path_variable = search_path != nullptr ? search_path : "/usr/bin:/bin";
    ::clearenv();
    ::setenv("PATH", path_variable.c_str(), 1);
    // qemu-user gives its guest a stack of its own size, and needs a large one itself.
    if (programs_run_in_an_emulator()) {
      ::setenv("QEMU_STACK_SIZE", std::to_string(run.small_stack->bytes).c_str(), 1);
    } else {
      limit(RLIMIT_STACK, run.small_stack->bytes);
    }
  }
  // The child must see the default actions, as from a shell.
  ::signal(SIGPIPE, SIG_DFL);
  ::signal(SIGXFSZ, SIG_DFL);
  exec(probed_command_words(path));
}

// Standard input, piece by piece; input that comes again starts over at the end.
class Pieces {
 public:
  explicit Pieces(const input::Typed& typed) : typed_(typed) { skip_empty(); }
  bool done() const { return piece_ == typed_.pieces.size(); }
  std::string_view rest_of_piece() const { return std::string_view(typed_.pieces[piece_]).substr(written_); }
  // Counts count bytes as sent; true when that finished a piece.
  bool sent(std::size_t count) {
    written_ += count;
    if (!rest_of_piece().empty()) return false;
    skip_empty();
    return true;
  }

 private:
  void skip_empty() {
    while (!done() && rest_of_piece().empty()) {
      ++piece_;
      written_ = 0;
      if (done() && typed_.then == input::Typed::Then::kAgain) piece_ = 0;
    }
  }

  const input::Typed& typed_;
  std::size_t piece_ = 0;
  std::size_t written_ = 0;
};

// A started program and the parent's ends of its descriptors; -1 once closed.
struct Child {
  pid_t pid = -1;
  int to_child = -1;
  int silent_input = -1;  // standard input, sent in full and kept open
  OutputEnd output;
  int errors_from_child = -1;
  int peak_from_child = -1;
  int shared_file = -1;
  std::size_t error_filler = 0;
};

void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// After the last piece: the end of input, or silence on an input that stays open.
void finish_input(Child& child, const input::Typed* typed, RunResult& result) {
  result.input_delivered = true;
  if (typed != nullptr && typed->then == input::Typed::Then::kSilence) {
    child.silent_input = child.to_child;
    child.to_child = -1;
    return;
  }
  close_fd(child.to_child);
}

// Reads what arrived on standard output (is_output) or standard error; closes
// it at its end, or when the reader leaves. Returns whether output arrived.
bool read_from(int& fd, bool is_output, const OutputEnd& output, RunResult& result) {
  char block[65536];
  const std::size_t size = is_output ? std::min(output.read_size, sizeof block) : sizeof block;
  const ssize_t count = ::read(fd, block, size);
  std::string& text = is_output ? result.output : result.error_output;
  if (count > 0) text.append(block, static_cast<std::size_t>(count));
  const bool reader_leaves = is_output && output.leave_after_bytes > 0 && text.size() >= output.leave_after_bytes;
  if (count <= 0 || reader_leaves) close_fd(fd);
  return is_output && count > 0;
}

// Sends the input and reads the outputs until the program has closed both
// outputs, or the timeout has passed.
void pump(Child& child, const Run& run, RunResult& result) {
  const auto* const typed = std::get_if<input::Typed>(&run.input);
  const input::Typed nothing_typed;
  Pieces pieces(typed != nullptr ? *typed : nothing_typed);
  if (pieces.done()) finish_input(child, typed, result);
  if (child.to_child >= 0) set_nonblocking(child.to_child);
  const int pause_before_piece_ms = typed != nullptr ? typed->pause_before_piece_ms : 0;
  const auto deadline = Clock::now() + std::chrono::milliseconds(run.timeout_ms);
  auto next_piece_at = Clock::now();
  auto next_read_at = Clock::now();
  const auto errors_read_at =
      Clock::now() + std::chrono::milliseconds(run.full_error_pipe ? run.full_error_pipe->read_after_ms : 0);
  while (child.output.from_child >= 0 || child.errors_from_child >= 0) {
    const auto now = Clock::now();
    if (now >= deadline) {
      result.timed_out = true;
      ::kill(-child.pid, SIGKILL);
      return;
    }
    // Sleep in poll until the next pause ends, if one is due before the deadline.
    const bool sending = child.to_child >= 0 && now >= next_piece_at;
    const bool reading = child.output.from_child >= 0 && now >= next_read_at;
    const bool reading_errors = child.errors_from_child >= 0 && now >= errors_read_at;
    auto wake_at = deadline;
    if (child.to_child >= 0 && !sending) wake_at = std::min(wake_at, next_piece_at);
    if (child.output.from_child >= 0 && !reading) wake_at = std::min(wake_at, next_read_at);
    if (child.errors_from_child >= 0 && !reading_errors) wake_at = std::min(wake_at, errors_read_at);
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(wake_at - now);
    pollfd fds[3] = {{sending ? child.to_child : -1, POLLOUT, 0},
                     {reading ? child.output.from_child : -1, POLLIN, 0},
                     {reading_errors ? child.errors_from_child : -1, POLLIN, 0}};
    if (::poll(fds, 3, static_cast<int>(wait.count())) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if ((fds[0].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
      const std::string_view rest = pieces.rest_of_piece();
      const ssize_t count = ::write(child.to_child, rest.data(), rest.size());
      if (count < 0 && errno != EAGAIN) {
        close_fd(child.to_child);
      } else if (pieces.sent(static_cast<std::size_t>(std::max<ssize_t>(count, 0)))) {
        if (pieces.done()) finish_input(child, typed, result);
        next_piece_at = Clock::now() + std::chrono::milliseconds(pause_before_piece_ms);
      }
    }
    if ((fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0 &&
        read_from(child.output.from_child, true, child.output, result))
      next_read_at = Clock::now() + std::chrono::milliseconds(child.output.pause_after_read_ms);
    if ((fds[2].revents & (POLLIN | POLLHUP | POLLERR)) != 0)
      read_from(child.errors_from_child, false, child.output, result);
  }
}

std::string read_all_from(int fd, bool from_the_start) {
  std::string text;
  char block[65536];
  ssize_t count = 0;
  for (off_t offset = 0;
       (count = from_the_start ? ::pread(fd, block, sizeof block, offset) : ::read(fd, block, sizeof block)) > 0;
       offset += count)
    text.append(block, static_cast<std::size_t>(count));
  return text;
}

// Waits for the program's end and takes its status, its peak, a file's
// output and what it left of a shared input.
void collect(Child& child, RunResult& result) {
  for (int* fd : {&child.to_child, &child.output.from_child, &child.errors_from_child, &child.silent_input})
    close_fd(*fd);
  // The filler, whole, is left out; a filler cut short stays, and shows.
  if (child.error_filler > 0 && result.error_output.starts_with(std::string(child.error_filler, kFiller)))
    result.error_output.erase(0, child.error_filler);
  int status = 0;
  ::waitpid(child.pid, &status, 0);
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  char peak[32] = {};
  if (::read(child.peak_from_child, peak, sizeof peak - 1) > 0) result.peak_resident_kib = std::atol(peak);
  close_fd(child.peak_from_child);
  if (child.shared_file >= 0) result.rest_of_input = read_all_from(child.shared_file, false);
  close_fd(child.shared_file);
  if (child.output.file >= 0) result.output = read_all_from(child.output.file, true);
  close_fd(child.output.file);
}

}  // namespace

RunResult run_program(const std::string& path, const Run& run) {
  InputEnd input = std::visit([](const auto& setup) { return prepare(setup); }, run.input);
  OutputEnd output = std::visit([](const auto& setup) { return prepare(setup); }, run.output);
  const Pipe errors = new_pipe();
  const Pipe peak = new_pipe();
  Child child;
  if (run.full_error_pipe) child.error_filler = fill(errors.write);
  const int ends[4] = {input.child.fd, output.child.fd, errors.write, peak.write};
  // The test process must survive a program that stops reading early.
  ::signal(SIGPIPE, SIG_IGN);
  child.pid = ::fork();
  check(child.pid >= 0, "fork");
  if (child.pid == 0) become_program(path, ends, run, output.size_limit_bytes);
  input.child.close_in_parent();
  output.child.close_in_parent();
  ::close(errors.write);
  ::close(peak.write);
  child.to_child = input.to_child;
  child.shared_file = input.shared_file;
  child.output = output;
  child.errors_from_child = errors.read;
  child.peak_from_child = peak.read;
  RunResult result;
  pump(child, run, result);
  collect(child, result);
  return result;
}

RunResult run_program(const std::string& path, std::string_view input, int timeout_ms) {
  return run_program(path, Run{.input = input::Typed{.pieces = {std::string(input)}}, .timeout_ms = timeout_ms});
}

bool programs_run_in_an_emulator() { return !emulator_words().empty(); }

int allowing_for_an_emulator(int native_ms) {
  // qemu-user ran the slowest run, 125,000 calculator cycles, over ten times
  // slower than natively on a loaded machine; the allowances have a margin of their own.
  constexpr int kEmulatorSlowdown = 10;
  return programs_run_in_an_emulator() ? native_ms * kEmulatorSlowdown : native_ms;
}

std::vector<std::string> command_words(const std::string& path) {
  std::vector<std::string> words = emulator_words();
  words.push_back(path);
  return words;
}

const Program& program_named(std::string_view name) {
  for (const Program& program : kAllPrograms) {
    if (program.name == name) return program;
  }
  throw std::runtime_error("no program named " + std::string(name) + " in the build's list");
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

std::string source_tree() {
  const char* const tree = std::getenv(SOURCE_TREE_VARIABLE);
  return tree != nullptr && *tree != '\0' ? tree : SOURCE_DIR;
}

std::string golden_input(const std::string& program_name) {
  return file_contents(source_tree() + "/tests/golden/" + program_name + ".in");
}

std::string golden_output_path(const std::string& program_name) {
  return source_tree() + "/tests/golden/" + program_name + ".out";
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
  for (std::size_t at = text.find(kNanOfTheCopies); at != std::string::npos;
       at = text.find(kNanOfTheCopies, at + nan.size()))
    text.replace(at, kNanOfTheCopies.size(), nan);
  return text;
}

}  // namespace testing_support
