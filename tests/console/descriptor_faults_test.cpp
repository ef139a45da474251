// Answers of the system that a real descriptor seldom gives, put in by the
// linker: this test is linked with --wrap=write, --wrap=read and
// --wrap=poll, so that the console library's calls of them come here first.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <memory>
#include <string>

#include "console/character_source.hpp"
#include "console/console.hpp"
#include "console/descriptor_io.hpp"

namespace {

// What the next calls of write() on one descriptor answer, in order: an
// error, or at most so many bytes written (0: none, and no error). Once the
// answers are used up, and on every other descriptor, the real write.
struct WriteAnswer {
  int error = 0;
  std::size_t at_most = 0;
};
int faulty_descriptor = -1;
std::deque<WriteAnswer> write_answers;
int write_calls = 0;

// A wait that a test watches: calls of read() and poll() on one descriptor
// are counted, and the first poll() on it lets the awaited bytes arrive
// before it waits, as if they had been typed meanwhile.
int watched_descriptor = -1;
int read_calls = 0;
int poll_calls = 0;
int arrival_descriptor = -1;  // where the awaited bytes are written
// A write_all that took 0 for "try again" would ask for ever, and a read
// retried at once instead of waiting would spin for ever on silent input:
// after this many calls the answer changes, so that the test ends, and fails
// on the count.
constexpr int kCallsBeforeGivingUp = 100;

void let_the_bytes_arrive() {
  if (arrival_descriptor < 0) return;
  const char typed = 'x';
  ASSERT_EQ(::write(arrival_descriptor, &typed, 1), 1);
  arrival_descriptor = -1;
}

}  // namespace

// The names are the linker's: --wrap=write sends calls of write to
// __wrap_write, and __real_write to write itself; so for read and poll.
// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" ssize_t __real_write(int file_descriptor, const void* bytes, size_t count);
extern "C" ssize_t __real_read(int file_descriptor, void* bytes, size_t count);
extern "C" int __real_poll(pollfd* descriptors, nfds_t count, int timeout_ms);

extern "C" ssize_t __wrap_write(int file_descriptor, const void* bytes, size_t count) {
  if (file_descriptor != faulty_descriptor || write_answers.empty()) return __real_write(file_descriptor, bytes, count);
  ++write_calls;
  const WriteAnswer answer = write_answers.front();
  write_answers.pop_front();
  if (answer.error != 0) {
    errno = answer.error;
    return -1;
  }
  return answer.at_most == 0 ? 0 : __real_write(file_descriptor, bytes, std::min(count, answer.at_most));
}

extern "C" ssize_t __wrap_read(int file_descriptor, void* bytes, size_t count) {
  if (file_descriptor == watched_descriptor && ++read_calls >= kCallsBeforeGivingUp) let_the_bytes_arrive();
  return __real_read(file_descriptor, bytes, count);
}

extern "C" int __wrap_poll(pollfd* descriptors, nfds_t count, int timeout_ms) {
  if (count == 1 && descriptors[0].fd == watched_descriptor) {
    ++poll_calls;
    let_the_bytes_arrive();
  }
  return __real_poll(descriptors, count, timeout_ms);
}
// NOLINTEND(bugprone-reserved-identifier)

namespace {

struct Pipe {
  Pipe() {
    int ends[2];
    EXPECT_EQ(::pipe(ends), 0);
    read_end = ends[0];
    write_end = ends[1];
  }
  ~Pipe() {
    ::close(read_end);
    ::close(write_end);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  // What has arrived, without waiting.
  std::string arrived() const {
    ::fcntl(read_end, F_SETFL, ::fcntl(read_end, F_GETFL) | O_NONBLOCK);
    std::string text;
    char block[256];
    for (ssize_t count = 0; (count = __real_read(read_end, block, sizeof block)) > 0;)
      text.append(block, static_cast<std::size_t>(count));
    return text;
  }

  int read_end = -1;
  int write_end = -1;
};

// A write that makes no progress and reports no error: the descriptor cannot
// be written, and asking again would never end.
TEST(DescriptorFaults, AWriteThatWritesNothingIsAFailure) {
  const Pipe pipe;
  faulty_descriptor = pipe.write_end;
  write_answers.assign(kCallsBeforeGivingUp - 1, WriteAnswer{});
  write_answers.push_back({.error = EIO});
  write_calls = 0;
  const bool written = console::write_all(pipe.write_end, "abc", 3);
  write_answers.clear();
  EXPECT_FALSE(written);
  EXPECT_EQ(write_calls, 1) << "write_all asked again after a write that wrote nothing";
}

// The line that reports a failed output goes out as every other byte does:
// an interrupted write is made again, a descriptor that would block is
// waited for, a short write is continued.
TEST(DescriptorFaults, TheErrorLineArrivesThroughInterruptionsAndShortWrites) {
  const struct {
    const char* name;
    std::deque<WriteAnswer> answers;
  } cases[] = {
      {"interrupted by a signal", {{.error = EINTR}}},
      {"would block", {{.error = EAGAIN}}},
      {"short, then interrupted, then would block", {{.at_most = 5}, {.error = EINTR}, {.error = EAGAIN}}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    const Pipe input;
    const Pipe errors;
    const int full_disk = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full_disk, 0);
    ::close(input.write_end);
    const auto console = std::make_unique<console::Console>(input.read_end, full_disk, errors.write_end);
    console->out.write_text("Menue");
    console->out.write_line_end();
    faulty_descriptor = errors.write_end;
    write_answers = test.answers;
    const int status = console->finish("orderprice");
    write_answers.clear();
    ::close(full_disk);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(errors.arrived(), "orderprice: Fehler beim Schreiben der Ausgabe.\n");
  }
}

// Nothing has arrived on a non-blocking input: the read waits in poll until
// something does, instead of asking again and again, which would burn the
// processor for as long as the user is silent.
TEST(DescriptorFaults, ASilentNonBlockingInputIsWaitedForNotPolledInALoop) {
  const Pipe input;
  ASSERT_EQ(::fcntl(input.read_end, F_SETFL, ::fcntl(input.read_end, F_GETFL) | O_NONBLOCK), 0);
  watched_descriptor = input.read_end;
  arrival_descriptor = input.write_end;
  read_calls = 0;
  poll_calls = 0;
  char block[16];
  const console::ReadResult read = console::read_some(input.read_end, block, sizeof block);
  watched_descriptor = -1;
  arrival_descriptor = -1;
  EXPECT_FALSE(read.failed);
  EXPECT_EQ(std::string(block, read.count), "x");
  EXPECT_EQ(read_calls, 2) << "one read that would block, one after the wait";
  EXPECT_EQ(poll_calls, 1);
}

}  // namespace
