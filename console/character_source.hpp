#pragma once
// Standard input as a source of single characters. Where none has arrived,
// taking one waits for the next block.

#include <cstddef>
#include <string_view>

namespace console {

class CharacterSource {
 public:
  static constexpr int kEndOfInput = -1;

  // Reads the file descriptor in blocks; on a console a block is one line.
  explicit CharacterSource(int file_descriptor);
  // Serves the given text, then the end of input; the text must outlive this.
  explicit CharacterSource(std::string_view text);
  CharacterSource(const CharacterSource&) = delete;
  CharacterSource& operator=(const CharacterSource&) = delete;

  // The next character as 0..255, or kEndOfInput. Waits where nothing has
  // arrived yet. The end of input is remembered, as C's streams remember it:
  // once a console's end-of-input key was pressed, or a file or pipe ended,
  // every later call gives kEndOfInput at once instead of waiting again. A
  // read that fails ends the input the same way, and is remembered apart.
  int take() {
    if (next_ != end_) return static_cast<unsigned char>(*next_++);
    return refill_and_take();
  }

  // The characters that have arrived and not yet been taken, so that a
  // reader can find a run of them without a call per character.
  std::string_view buffered() const { return {next_, static_cast<std::size_t>(end_ - next_)}; }
  // Takes count of the buffered characters at once.
  void skip(std::size_t count) { next_ += count; }
  // Gives back the character that the last take() returned, which is still
  // in the block; only right after a take() that returned a character.
  void untake() { --next_; }
  // Where nothing is buffered, waits for the next block. False at the end of
  // input, which is remembered as take() remembers it.
  bool wait_for_more() { return next_ != end_ || refill(); }

  // Whether a read of the descriptor failed (not the end of input).
  bool read_failed() const { return read_failed_; }

  // For whoever reads the file next, as C's streams leave it at exit: where
  // the descriptor is a seekable file, moves its offset back over what was
  // read ahead into the block and not taken, and over the given number of
  // characters taken just before those, which the reader counts as unread
  // (characters it held back). A pipe or a terminal cannot go back and is
  // left alone; a seek that fails changes nothing.
  void leave_unread_in_file(std::size_t also_unread);

 private:
  bool refill();
  int refill_and_take();

  // One pipe buffer on Linux: a full pipe is taken in one read.
  static constexpr std::size_t kBlockSize = std::size_t{64} * 1024;

  int file_descriptor_;  // -1 for a text in memory
  bool ended_ = false;   // the end of input, or a failed read, has been met
  bool read_failed_ = false;
  const char* next_;
  const char* end_;
  char block_[kBlockSize];
};

}  // namespace console
