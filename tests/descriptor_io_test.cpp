// The descriptor layer under signals: a handler installed without SA_RESTART
// makes a blocked read or write come back early, with EINTR or with part of
// its bytes. Every byte must still go through, in order, and a read must
// still wait for its input.

#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <thread>

#include "console/descriptor_io.hpp"

namespace {

// A megabyte through a pipe of 64 KiB, taken a few KiB at a time with a
// pause: the writer blocks again and again while the signals arrive.
constexpr std::size_t kBytes = std::size_t{1} << 20;
constexpr std::size_t kReadSize = 4096;
constexpr auto kReaderPause = std::chrono::microseconds(200);
// A signal every 100 microseconds: hundreds of them during a transfer.
constexpr suseconds_t kSignalIntervalUs = 100;

volatile sig_atomic_t signals_caught = 0;
void count_signal(int) { signals_caught = signals_caught + 1; }

// SIGALRM with a handler that does not restart calls, at a steady interval,
// to this thread alone: the helper threads block it. Undone at the end.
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

// Starts a thread that does not take SIGALRM, so that the signals reach the
// thread under test.
template <typename Work>
std::thread thread_without_the_signal(Work work) {
  sigset_t alarm;
  sigemptyset(&alarm);
  sigaddset(&alarm, SIGALRM);
  sigset_t previous;
  ::pthread_sigmask(SIG_BLOCK, &alarm, &previous);
  std::thread thread(work);
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return thread;
}

std::string pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
  return bytes;
}

TEST(DescriptorIo, InterruptedWritesGoOnUntilEveryByteIsWritten) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const std::string sent = pattern(kBytes);
  std::string received;
  std::thread reader = thread_without_the_signal([&] {
    char block[kReadSize];
    ssize_t count = 0;
    while ((count = ::read(ends[0], block, sizeof block)) > 0) {
      received.append(block, static_cast<std::size_t>(count));
      std::this_thread::sleep_for(kReaderPause);
    }
  });
  bool written = false;
  {
    const InterruptingSignals signals;
    written = console::write_all(ends[1], sent.data(), sent.size());
  }
  ::close(ends[1]);
  reader.join();
  ::close(ends[0]);
  EXPECT_TRUE(written);
  EXPECT_GT(signals_caught, 0) << "no signal arrived during the transfer";
  EXPECT_EQ(received.size(), sent.size());
  EXPECT_TRUE(received == sent) << "the bytes arrived out of order or changed";
}

TEST(DescriptorIo, AnInterruptedReadWaitsOnForItsInput) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  // Long enough that many signals interrupt the waiting read.
  constexpr auto kInputAfter = std::chrono::milliseconds(50);
  std::thread writer = thread_without_the_signal([&] {
    std::this_thread::sleep_for(kInputAfter);
    [[maybe_unused]] const ssize_t count = ::write(ends[1], "42\n", 3);
  });
  char block[16];
  std::size_t count = 0;
  {
    const InterruptingSignals signals;
    count = console::read_some(ends[0], block, sizeof block);
  }
  writer.join();
  ::close(ends[0]);
  ::close(ends[1]);
  EXPECT_GT(signals_caught, 0) << "no signal arrived while the read waited";
  EXPECT_EQ(std::string(block, count), "42\n");
}

}  // namespace
