#pragma once
// The reading side of the console: whole numbers, decimal numbers and
// one-character choices from standard input, and the closing pause.
//
// A formatted read first skips whitespace (space, tab, line feed, vertical
// tab, form feed, carriage return). The character that ends a number is held
// back for the next formatted read, never discarded, and nothing after it is
// taken. Once a read has failed, or one has met the end of input inside a
// decimal number, every later formatted read fails at once without taking
// input or flushing; its target keeps its value. Once a write to standard
// output has failed, no read takes input any more, the closing pause neither:
// the dialogue runs to its end without waiting. Each read returns whether it
// stored a value.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/character_source.hpp"
#include "console/decimal_conversion.hpp"
#include "console/output_channel.hpp"

namespace console {

class ReadingState {
 public:
  // Every formatted read that is not refused flushes output first, so that
  // a prompt is on the screen while the read waits.
  ReadingState(CharacterSource& input, OutputChannel& output) : input_(input), output_(output) {}

  // Base ten, an optional sign with whitespace allowed after it; the value
  // wraps modulo 2^32 into the signed range, however many digits there are.
  bool read_whole_number(std::int32_t& target);
  // Sign, digits with at most one point, then optionally e or E with a sign
  // and digits; no words, no hexadecimal, no comma. Converted to the nearest
  // double (see decimal_conversion.hpp).
  bool read_decimal_number(double& target);
  // Any character that is not whitespace.
  bool read_character(char& target);
  // Flushes output, then takes one character straight from standard input,
  // past the held-back characters and the flags, and discards it; nothing
  // when the output has failed.
  void closing_pause();

  bool failed() const { return failed_; }
  bool at_end() const { return at_end_; }
  // The held-back characters in the order they will be taken.
  std::string_view held_back() const { return {held_back_, static_cast<std::size_t>(held_back_count_)}; }
  // How many of them the input still has just before its unread part, as a
  // pushed-back character counts as unread in C's streams: all, unless the
  // closing pause took a character past them.
  std::size_t unread_held_back() const { return held_back_passed_ ? 0 : held_back().size(); }

 private:
  // The next character: the first held-back one, or the next of the input.
  int take() { return held_back_count_ == 0 ? input_.take() : take_held_back(); }
  int take_held_back();
  // Puts c in front of the held-back characters.
  void hold_back(int c);
  int skip_whitespace();
  // The common start of the formatted reads: the start character of the item,
  // or kEndOfInput when the read is refused or the input has ended.
  int start_item();
  // The digits that follow in the input: take_digits is handed each block
  // of the input that the run reaches and says how many of its characters
  // are digits of the run. Returns the character after the run.
  template <typename TakeDigits>
  int take_digit_run(TakeDigits take_digits);
  // From the digit just taken on: add_run is handed each run of digits.
  template <typename AddRun>
  int take_runs_of_digits(AddRun add_run);
  int take_mantissa_digits(DecimalNumber& number, bool before_point);
  // The exponent after its letter; without a digit, the letter and its sign
  // are given back.
  void take_exponent(int letter, DecimalNumber& number);
  // Where a read stops: the character is held back, or the end of input noted.
  void stop_at(int c);

  // A decimal read gives back at most a sign and a point, or an exponent
  // letter and its sign, with the character that stopped it.
  static constexpr int kHeldBackCapacity = 3;

  CharacterSource& input_;
  OutputChannel& output_;
  bool failed_ = false;
  bool at_end_ = false;
  char held_back_[kHeldBackCapacity] = {};  // the next character to take is the first
  int held_back_count_ = 0;
  bool held_back_passed_ = false;  // the closing pause took a character after them
};

}  // namespace console
