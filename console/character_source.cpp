// Standard input as single characters, read in blocks.

#include "console/character_source.hpp"

#include "console/descriptor_io.hpp"

namespace console {

CharacterSource::CharacterSource(int file_descriptor)
    : file_descriptor_(file_descriptor), next_(block_), end_(block_) {}

CharacterSource::CharacterSource(std::string_view text)
    : file_descriptor_(-1), next_(text.data()), end_(text.data() + text.size()) {}

int CharacterSource::refill_and_take() { return refill() ? static_cast<unsigned char>(*next_++) : kEndOfInput; }

bool CharacterSource::refill() {
  if (file_descriptor_ < 0) return false;
  const std::size_t count = read_some(file_descriptor_, block_, kBlockSize);
  if (count == 0) {
    file_descriptor_ = -1;
    return false;
  }
  next_ = block_;
  end_ = block_ + count;
  return true;
}

}  // namespace console
