#include "console/output_channel.hpp"

#include <cstring>

#include "console/descriptor_io.hpp"

namespace console {

OutputChannel::OutputChannel(int file_descriptor, bool deliver_every_write)
    : file_descriptor_(file_descriptor), deliver_every_write_(deliver_every_write) {}

OutputChannel::OutputChannel(Receiver receiver, void* context)
    : file_descriptor_(-1), receiver_(receiver), receiver_context_(context), deliver_every_write_(false) {}

void OutputChannel::write(std::string_view bytes) {
  if (failed_) return;
  if (pending_ + bytes.size() > kBufferSize) {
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
  pending_ = 0;
}

void OutputChannel::deliver(const char* bytes, std::size_t count) {
  if (failed_) return;
  if (receiver_ != nullptr) {
    receiver_(receiver_context_, bytes, count);
    return;
  }
  if (!write_all(file_descriptor_, bytes, count)) failed_ = true;
}

}  // namespace console
