// Answers of the system that a real descriptor seldom gives, put in by the
// linker: this test is linked with --wrap=write, so that the console
// library's calls of write() come here first.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>

#include "console/descriptor_io.hpp"

namespace {

// Calls of write() to answer with 0, none written; the calls counted.
int zero_answers_left = 0;
int calls = 0;
// A write_all that took 0 for "try again" would ask for ever: after this
// many calls it is told of an I/O error instead, and the test fails.
constexpr int kCallsBeforeGivingUp = 100;

}  // namespace

// The names are the linker's: --wrap=write sends calls of write to
// __wrap_write, and __real_write to write itself.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
extern "C" ssize_t __real_write(int file_descriptor, const void* bytes, size_t count);

// NOLINTNEXTLINE(bugprone-reserved-identifier)
extern "C" ssize_t __wrap_write(int file_descriptor, const void* bytes, size_t count) {
  if (zero_answers_left == 0) return __real_write(file_descriptor, bytes, count);
  ++calls;
  if (calls >= kCallsBeforeGivingUp) {
    errno = EIO;
    return -1;
  }
  --zero_answers_left;
  return 0;
}

namespace {

// A write that makes no progress and reports no error: the descriptor cannot
// be written, and asking again would never end.
TEST(DescriptorFaults, AWriteThatWritesNothingIsAFailure) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  zero_answers_left = kCallsBeforeGivingUp;
  calls = 0;
  const bool written = console::write_all(ends[1], "abc", 3);
  zero_answers_left = 0;
  ::close(ends[0]);
  ::close(ends[1]);
  EXPECT_FALSE(written);
  EXPECT_EQ(calls, 1) << "write_all asked again after a write that wrote nothing";
}

}  // namespace
