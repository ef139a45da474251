// Standard input as single characters, read in blocks.

#include "console/character_source.hpp"

#include <unistd.h>

#include "console/descriptor_io.hpp"

namespace console {

CharacterSource::CharacterSource(int file_descriptor)
    : file_descriptor_(file_descriptor), next_(block_), end_(block_) {}

CharacterSource::CharacterSource(std::string_view text)
    : file_descriptor_(-1), next_(text.data()), end_(text.data() + text.size()) {}

int CharacterSource::refill_and_take() { return refill() ? static_cast<unsigned char>(*next_++) : kEndOfInput; }

bool CharacterSource::refill() {
  if (file_descriptor_ < 0 || ended_) return false;
  const ReadResult read = read_some(file_descriptor_, block_, kBlockSize);
  if (read.count == 0) {
    ended_ = true;
    read_failed_ = read.failed;
    return false;
  }
  next_ = block_;
  end_ = block_ + read.count;
  return true;
}

void CharacterSource::leave_unread_in_file(std::size_t also_unread) {
#if defined(_WIN32)
  // Text mode there turns CR LF into one character: what was taken no longer
  // counts the file's bytes.
  static_cast<void>(also_unread);
#else
  const std::size_t unread = static_cast<std::size_t>(end_ - next_) + also_unread;
  if (file_descriptor_ < 0 || unread == 0) return;
  // A pipe or a terminal refuses (ESPIPE); so does a seek before the start.
  [[maybe_unused]] const auto ignored = ::lseek(file_descriptor_, -static_cast<off_t>(unread), SEEK_CUR);
#endif
}

}  // namespace console
