// The buffered output channel under the format state.

#include "console/output_channel.hpp"

#include <cstring>

#include "console/descriptor_io.hpp"

namespace console {

OutputChannel::OutputChannel(int file_descriptor, bool deliver_every_write)
    : file_descriptor_(file_descriptor), deliver_every_write_(deliver_every_write) {}

OutputChannel::OutputChannel(std::span<char> memory)
    : file_descriptor_(-1), memory_(memory), deliver_every_write_(false) {}

void OutputChannel::write_through(std::string_view bytes) {
  if (failed_) return;
  if (pending_ + bytes.size() > kBufferSize) {
    // Emptied first, so that earlier bytes leave before these; a text larger than the whole buffer
    // then goes straight out, without a copy.
    flush();
    if (bytes.size() > kBufferSize) {
      deliver(bytes.data(), bytes.size());
      return;
    }
  }
  std::memcpy(buffer_ + pending_, bytes.data(), bytes.size());
  pending_ += bytes.size();
  if (deliver_every_write_) flush();
}

void OutputChannel::flush() {
  if (pending_ == 0) return;
  deliver(buffer_, pending_);
  // Cleared after a failed delivery too: those bytes are dropped, not retried, and failed_ stops
  // later ones.
  pending_ = 0;
}

void OutputChannel::deliver(const char* bytes, std::size_t count) {
  if (failed_) return;
  if (file_descriptor_ < 0) {
    // delivered_ never exceeds the memory's size, so the subtraction cannot wrap. Bytes that do
    // not fit are refused whole: none of them is copied.
    if (count > memory_.size() - delivered_) {
      failed_ = true;
      return;
    }
    std::memcpy(memory_.data() + delivered_, bytes, count);
    delivered_ += count;
    return;
  }
  if (!write_all(file_descriptor_, bytes, count)) failed_ = true;
}

}  // namespace console
