#pragma once
// Standard output as a channel of bytes: what is written is held until a
// flush point, and a flush with nothing pending makes no system call. On a
// console every write is delivered at once. For tests a channel delivers into
// memory instead.

#include <cstddef>
#include <cstring>
#include <span>
#include <string_view>

namespace console {

class OutputChannel {
 public:
  OutputChannel(int file_descriptor, bool deliver_every_write);
  // Delivers into memory, for tests: what does not fit fails like a full
  // disk. Not a std::string, whose code would bring the exception runtime
  // into every program.
  explicit OutputChannel(std::span<char> memory);
  OutputChannel(const OutputChannel&) = delete;
  OutputChannel& operator=(const OutputChannel&) = delete;

  // Skipped once a delivery has failed. What fits goes into the buffer here,
  // where the compiler sees a text's length; the rest takes the call.
  void write(std::string_view bytes) {
    if (bytes.size() <= kBufferSize - pending_ && !deliver_every_write_ && !failed_) {
      std::memcpy(buffer_ + pending_, bytes.data(), bytes.size());
      pending_ += bytes.size();
      return;
    }
    write_through(bytes);
  }
  void flush();
  // The output failure flag: set when a delivery failed, never cleared.
  bool failed() const { return failed_; }
  // What a channel into memory has delivered so far.
  std::string_view delivered() const { return {memory_.data(), delivered_}; }

  // Larger than any dialogue writes between two flush points.
  static constexpr std::size_t kBufferSize = std::size_t{16} * 1024;

 private:
  // A write that does not fit, or one that a console takes at once.
  void write_through(std::string_view bytes);
  void deliver(const char* bytes, std::size_t count);

  int file_descriptor_;        // -1 when delivering into memory_
  std::span<char> memory_;     // empty when delivering to the file descriptor
  std::size_t delivered_ = 0;  // into memory_
  bool deliver_every_write_;
  bool failed_ = false;
  std::size_t pending_ = 0;
  char buffer_[kBufferSize];
};

}  // namespace console
