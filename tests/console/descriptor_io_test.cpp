// The descriptor layer under signals: a handler installed without SA_RESTART
// makes a blocked read or write, or a wait in poll, come back early, with
// EINTR or with part of its bytes. Every byte must still go through, in
// order, and a read must still wait for its input.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <string>

#include "console/descriptor_io.hpp"

namespace {

// A megabyte through a pipe of 64 KiB, taken a few KiB at a time with a
// pause: the writer blocks again and again while the signals arrive.
constexpr std::size_t kBytes = std::size_t{1} << 20;
constexpr std::size_t kReadSize = 4096;
constexpr useconds_t kReaderPauseUs = 200;
// A signal every 100 microseconds: hundreds of them during a transfer.
constexpr suseconds_t kSignalIntervalUs = 100;

volatile sig_atomic_t signals_caught = 0;
void count_signal(int) { signals_caught = signals_caught + 1; }

// SIGALRM with a handler that does not restart calls, at a steady interval,
// to this process alone: a child does not inherit the timer. Undone at the end.
class InterruptingSignals {
 public:
  InterruptingSignals() {
    struct sigaction action = {};
    action.sa_handler = count_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: blocked calls return early
    ::sigaction(SIGALRM, &action, &previous_);
    signals_caught = 0;
    const itimerval interval = {{0, kSignalIntervalUs}, {0, kSignalIntervalUs}};
    ::setitimer(ITIMER_REAL, &interval, nullptr);
  }
  ~InterruptingSignals() {
    const itimerval off = {};
    ::setitimer(ITIMER_REAL, &off, nullptr);
    ::sigaction(SIGALRM, &previous_, nullptr);
  }
  InterruptingSignals(const InterruptingSignals&) = delete;
  InterruptingSignals& operator=(const InterruptingSignals&) = delete;

 private:
  struct sigaction previous_ = {};
};

std::string pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
  return bytes;
}

// Runs work in a child process, which neither the timer nor the signals
// reach, and gives its exit status. A process, not a thread: some targets'
// static C libraries start no threads.
template <typename Work>
pid_t start_child(Work work) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(work());
  return child;
}

int exit_status_of(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Sends the megabyte through the pipe with signals arriving all the while;
// non-blocking, the writer waits for room in poll, which the signals
// interrupt too.
void expect_every_byte_through_the_signals(bool nonblocking) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  if (nonblocking) {
    ASSERT_EQ(::fcntl(ends[1], F_SETFL, ::fcntl(ends[1], F_GETFL) | O_NONBLOCK), 0);
  }
  const std::string sent = pattern(kBytes);
  // The reader takes a few KiB at a time with a pause, and exits with 0 when
  // it received exactly what was sent.
  const pid_t reader = start_child([&] {
    ::close(ends[1]);
    std::string received;
    char block[kReadSize];
    ssize_t count = 0;
    while ((count = ::read(ends[0], block, sizeof block)) > 0) {
      received.append(block, static_cast<std::size_t>(count));
      ::usleep(kReaderPauseUs);
    }
    return received == sent ? 0 : 1;
  });
  ::close(ends[0]);
  bool written = false;
  {
    const InterruptingSignals signals;
    written = console::write_all(ends[1], sent.data(), sent.size());
  }
  ::close(ends[1]);
  EXPECT_TRUE(written);
  EXPECT_GT(signals_caught, 0) << "no signal arrived during the transfer";
  EXPECT_EQ(exit_status_of(reader), 0) << "the bytes arrived incomplete, out of order or changed";
}

TEST(DescriptorIo, InterruptedWritesGoOnUntilEveryByteIsWritten) { expect_every_byte_through_the_signals(false); }

TEST(DescriptorIo, InterruptedWaitsForRoomGoOnUntilEveryByteIsWritten) { expect_every_byte_through_the_signals(true); }

TEST(DescriptorIo, AnInterruptedReadWaitsOnForItsInput) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  // Long enough that many signals interrupt the waiting read.
  constexpr useconds_t kInputAfterUs = 50'000;
  const pid_t writer = start_child([&] {
    ::close(ends[0]);
    ::usleep(kInputAfterUs);
    return ::write(ends[1], "42\n", 3) == 3 ? 0 : 1;
  });
  ::close(ends[1]);
  char block[16];
  console::ReadResult read;
  {
    const InterruptingSignals signals;
    read = console::read_some(ends[0], block, sizeof block);
  }
  ::close(ends[0]);
  EXPECT_EQ(exit_status_of(writer), 0);
  EXPECT_GT(signals_caught, 0) << "no signal arrived while the read waited";
  EXPECT_FALSE(read.failed);
  EXPECT_EQ(std::string(block, read.count), "42\n");
}

}  // namespace
