// read and write on descriptors that may be non-blocking: waiting with poll
// where nothing can be read or written yet, retrying where a signal
// interrupted.

#include "console/descriptor_io.hpp"

#include <unistd.h>

#include <cerrno>

#if !defined(_WIN32)
#include <poll.h>
#endif

namespace console {

namespace {

enum class Direction { kReading, kWriting };

bool would_block(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

// Waits until the descriptor can be read or written, or has hung up or
// failed, which the next call then reports. False when it cannot wait.
bool wait_until_ready(int file_descriptor, Direction direction) {
#if defined(_WIN32)
  // The C runtime of Windows has no non-blocking descriptors to wait for.
  static_cast<void>(file_descriptor);
  static_cast<void>(direction);
  return false;
#else
  pollfd ready = {file_descriptor, static_cast<short>(direction == Direction::kReading ? POLLIN : POLLOUT), 0};
  for (;;) {
    if (::poll(&ready, 1, -1) >= 0) return true;
    if (errno != EINTR) return false;
  }
#endif
}

}  // namespace

ReadResult read_some(int file_descriptor, char* buffer, std::size_t size) {
  for (;;) {
    const auto count = ::read(file_descriptor, buffer, size);
    if (count >= 0) return {.count = static_cast<std::size_t>(count)};
    if (errno == EINTR) continue;
    if (would_block(errno) && wait_until_ready(file_descriptor, Direction::kReading)) continue;
    return {.failed = true};
  }
}

bool write_all(int file_descriptor, const char* bytes, std::size_t count) {
  while (count > 0) {
    const auto written = ::write(file_descriptor, bytes, count);
    if (written > 0) {
      bytes += written;
      count -= static_cast<std::size_t>(written);
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && would_block(errno) && wait_until_ready(file_descriptor, Direction::kWriting)) continue;
    return false;
  }
  return true;
}

}  // namespace console
