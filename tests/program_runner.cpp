#include "program_runner.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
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

void finish_status(int status, RunResult& result) {
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
}

}  // namespace

RunResult run_program(const std::string& path, const RunOptions& options) {
  using Clock = std::chrono::steady_clock;
  int in_pipe[2];
  int out_pipe[2];
  int err_pipe[2];
  int peak_pipe[2];
  check(::pipe(in_pipe) == 0 && ::pipe(out_pipe) == 0 && ::pipe(err_pipe) == 0 && ::pipe(peak_pipe) == 0, "pipe");
  if (options.output_pipe_capacity > 0)
    check(::fcntl(out_pipe[1], F_SETPIPE_SZ, options.output_pipe_capacity) >= 0, "F_SETPIPE_SZ");
  if (options.target == OutputTarget::kReaderGoneAway) {
    ::close(out_pipe[0]);
    out_pipe[0] = -1;
  }
  int output_file = -1;
  if (options.target == OutputTarget::kRegularFile) {
    char name[] = "/tmp/program-output-XXXXXX";
    output_file = ::mkstemp(name);
    check(output_file >= 0, "mkstemp");
    ::unlink(name);
  }

  const pid_t pid = ::fork();
  check(pid >= 0, "fork");
  if (pid == 0) {
    // Its own process group, so that a timeout ends the probe and the program.
    ::setpgid(0, 0);
    ::dup2(in_pipe[0], 0);
    ::dup2(err_pipe[1], 2);
    ::dup2(peak_pipe[1], 3);
    switch (options.target) {
      case OutputTarget::kPipe:
      case OutputTarget::kReaderGoneAway:
        ::dup2(out_pipe[1], 1);
        break;
      case OutputTarget::kFullDisk: {
        const int full = ::open("/dev/full", O_WRONLY);
        ::dup2(full, 1);
        ::close(full);
        break;
      }
      case OutputTarget::kClosed:
        ::close(1);
        break;
      case OutputTarget::kRegularFile:
        ::dup2(output_file, 1);
        break;
    }
    for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1], peak_pipe[0],
                   peak_pipe[1], output_file}) {
      if (fd > 3) ::close(fd);
    }
    if (options.nonblocking_input) ::fcntl(0, F_SETFL, ::fcntl(0, F_GETFL) | O_NONBLOCK);
    if (options.nonblocking_output) ::fcntl(1, F_SETFL, ::fcntl(1, F_GETFL) | O_NONBLOCK);
    if (options.file_size_limit >= 0) {
      const rlimit limit = {static_cast<rlim_t>(options.file_size_limit), static_cast<rlim_t>(options.file_size_limit)};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // qemu-user gives its guest a stack of its own size, and needs a large
    // one itself.
    if (options.stack_limit >= 0 && programs_run_in_an_emulator()) {
      ::setenv("QEMU_STACK_SIZE", std::to_string(options.stack_limit).c_str(), 1);
    } else if (options.stack_limit >= 0) {
      const rlimit limit = {static_cast<rlim_t>(options.stack_limit), static_cast<rlim_t>(options.stack_limit)};
      ::setrlimit(RLIMIT_STACK, &limit);
    }
    // The child must see the default actions, as from a shell.
    ::signal(SIGPIPE, SIG_DFL);
    ::signal(SIGXFSZ, SIG_DFL);
    exec_program(path);
  }
  ::close(in_pipe[0]);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  ::close(peak_pipe[1]);
  // The test process must survive a program that stops reading early.
  ::signal(SIGPIPE, SIG_IGN);

  RunResult result;
  const std::vector<std::string>& pieces = options.input_pieces;
  std::size_t piece = 0;
  std::size_t written = 0;  // of the current piece
  // Pieces that are empty send nothing; endless input starts over.
  const auto skip_empty_pieces = [&] {
    while (piece < pieces.size() && written == pieces[piece].size()) {
      ++piece;
      written = 0;
      if (piece == pieces.size() && options.endless_input) piece = 0;
    }
  };
  skip_empty_pieces();
  int to_child = in_pipe[1];
  int from_child = out_pipe[0];
  int errors_from_child = err_pipe[0];
  if (piece == pieces.size()) {
    ::close(to_child);
    to_child = -1;
    result.input_delivered = true;
  } else {
    ::fcntl(to_child, F_SETFL, O_NONBLOCK);
  }
  const auto deadline = Clock::now() + std::chrono::milliseconds(options.timeout_ms);
  auto next_piece_at = Clock::now();
  auto next_read_at = Clock::now();
  while (from_child >= 0 || errors_from_child >= 0) {
    const auto now = Clock::now();
    if (now >= deadline) {
      result.timed_out = true;
      ::kill(-pid, SIGKILL);
      break;
    }
    // Sleep in poll until the next pause ends, if one is due before the deadline.
    auto wake_at = deadline;
    const bool sending = to_child >= 0 && now >= next_piece_at;
    const bool reading = from_child >= 0 && now >= next_read_at;
    if (to_child >= 0 && !sending) wake_at = std::min(wake_at, next_piece_at);
    if (from_child >= 0 && !reading) wake_at = std::min(wake_at, next_read_at);
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(wake_at - now);
    pollfd fds[3] = {
        {sending ? to_child : -1, POLLOUT, 0}, {reading ? from_child : -1, POLLIN, 0}, {errors_from_child, POLLIN, 0}};
    if (::poll(fds, 3, static_cast<int>(wait.count())) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if ((fds[0].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
      const std::string& text = pieces[piece];
      const ssize_t count = ::write(to_child, text.data() + written, text.size() - written);
      if (count > 0) written += static_cast<std::size_t>(count);
      if (count < 0 && errno != EAGAIN) {
        ::close(to_child);
        to_child = -1;
      } else if (written == text.size()) {
        skip_empty_pieces();
        if (piece == pieces.size()) {
          ::close(to_child);
          to_child = -1;
          result.input_delivered = true;
        }
        next_piece_at = Clock::now() + std::chrono::milliseconds(options.pause_before_piece_ms);
      }
    }
    for (int i = 1; i < 3; ++i) {
      if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      char block[65536];
      const std::size_t size =
          i == 1 && options.output_read_size > 0 ? std::min(options.output_read_size, sizeof block) : sizeof block;
      const ssize_t count = ::read(fds[i].fd, block, size);
      const bool reader_leaves =
          i == 1 && options.leave_after_bytes > 0 &&
          result.output.size() + static_cast<std::size_t>(std::max<ssize_t>(count, 0)) >= options.leave_after_bytes;
      if (count > 0 && !reader_leaves) {
        (i == 1 ? result.output : result.error_output).append(block, static_cast<std::size_t>(count));
        if (i == 1) next_read_at = Clock::now() + std::chrono::milliseconds(options.pause_after_read_ms);
      } else {
        if (count > 0) result.output.append(block, static_cast<std::size_t>(count));
        ::close(fds[i].fd);
        (i == 1 ? from_child : errors_from_child) = -1;
      }
    }
  }
  for (int fd : {to_child, from_child, errors_from_child}) {
    if (fd >= 0) ::close(fd);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  finish_status(status, result);
  char peak[32] = {};
  if (::read(peak_pipe[0], peak, sizeof peak - 1) > 0) result.peak_resident_kib = std::atol(peak);
  ::close(peak_pipe[0]);
  if (output_file >= 0) {
    char block[65536];
    ssize_t count = 0;
    for (off_t offset = 0; (count = ::pread(output_file, block, sizeof block, offset)) > 0; offset += count)
      result.output.append(block, static_cast<std::size_t>(count));
    ::close(output_file);
  }
  return result;
}

void expect_dialogue(const RunResult& run, const std::string& expected) {
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.error_output, "");
  EXPECT_EQ(run.output, expected);
}

GoldenSession golden_session(const std::string& program_name) {
  const auto contents = [](const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    check(file.is_open(), "golden file");
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  };
  const std::string stem = std::string(GOLDEN_DIR) + "/" + program_name;
  return {contents(stem + ".in"), contents(stem + ".out")};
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

bool programs_run_in_an_emulator() { return !emulator_words().empty(); }

RunResult run_program(const std::string& path, std::string_view input, OutputTarget target, int timeout_ms) {
  RunOptions options;
  options.target = target;
  options.timeout_ms = timeout_ms;
  options.input_pieces = {std::string(input)};
  return run_program(path, options);
}

TerminalSession::TerminalSession(const std::string& path, TerminalMode mode) {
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
    exec_program(path);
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
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    read_available(static_cast<int>(left.count()));
  }
  return true;
}

void TerminalSession::type(std::string_view keys) {
  check(::write(master_, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size()), "type");
}

bool TerminalSession::wait_for_exit(int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!exited_) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      exited_ = true;
      exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) return false;
    read_available(10);
  }
  return true;
}

bool TerminalSession::still_running_after(int ms) { return !wait_for_exit(ms); }

void TerminalSession::wait_until_quiet(int quiet_ms) {
  for (std::size_t seen = screen_.size();; seen = screen_.size()) {
    read_available(quiet_ms);
    if (screen_.size() == seen) return;
  }
}

std::vector<std::string> screen_lines(std::string_view bytes, std::size_t width) {
  constexpr std::size_t kTabStop = 8;
  std::vector<std::string> lines(1);
  std::size_t column = 0;  // width: the line is full, the next character wraps
  for (const char c : bytes) {
    if (c == '\r') {
      column = 0;
    } else if (c == '\n') {
      lines.emplace_back();
    } else if (c == '\t') {
      column = std::min((column / kTabStop + 1) * kTabStop, width - 1);
    } else {
      if (column == width) {
        lines.emplace_back();
        column = 0;
      }
      std::string& line = lines.back();
      if (line.size() <= column) line.resize(column + 1, ' ');
      line[column++] = c;
    }
  }
  for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

}  // namespace testing_support
