#pragma once
// Standard output as a channel of bytes: what is written is held until a
// flush point, and a flush with nothing pending makes no system call. On a
// console every write is delivered at once.

#include <cstddef>
#include <string>
#include <string_view>

namespace console {

class OutputChannel {
 public:
  OutputChannel(int file_descriptor, bool deliver_every_write);
  // Hands each delivery to receiver instead of a file descriptor.
  using Receiver = void (*)(void* context, const char* bytes, std::size_t count);
  OutputChannel(Receiver receiver, void* context);
  // Delivers into the given string, for tests.
  explicit OutputChannel(std::string& memory)
      : OutputChannel([](void* context, const char* bytes,
                         std::size_t count) { static_cast<std::string*>(context)->append(bytes, count); },
                      &memory) {}
  OutputChannel(const OutputChannel&) = delete;
  OutputChannel& operator=(const OutputChannel&) = delete;

  // Skipped once a delivery has failed.
  void write(std::string_view bytes);
  void flush();
  // The output failure flag: set when a delivery failed, never cleared.
  bool failed() const { return failed_; }

 private:
  void deliver(const char* bytes, std::size_t count);

  // Larger than any dialogue writes between two flush points.
  static constexpr std::size_t kBufferSize = std::size_t{16} * 1024;

  int file_descriptor_;  // -1 when delivering to receiver_
  Receiver receiver_ = nullptr;
  void* receiver_context_ = nullptr;
  bool deliver_every_write_;
  bool failed_ = false;
  std::size_t pending_ = 0;
  char buffer_[kBufferSize];
};

}  // namespace console
