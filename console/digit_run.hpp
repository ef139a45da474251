#pragma once
// Finding a run of decimal digits in text, eight characters at a time.
//
// Contract: digit_run_length(text) is the number of characters at the start
// of text that are '0' to '9'. It reads text only, in any alignment, and
// gives the same answer whatever the byte order.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace console {

inline bool is_decimal_digit(int c) { return c >= '0' && c <= '9'; }

// Whether all eight bytes of word are digits. Per byte b, b + 0x46 reaches
// the top bit when b is above '9' and b - '0' when b is below '0'; a byte
// of 0x80 or more sets it in one of the two. The lowest byte that is not a
// digit gets no carry or borrow from the digits below it, so its top bit
// shows whatever the byte order in which the word was loaded.
inline bool eight_digits(std::uint64_t word) {
  constexpr std::uint64_t kZeros = 0x3030303030303030;      // '0' in every byte
  constexpr std::uint64_t kAboveNine = 0x4646464646464646;  // 0x80 - ':' in every byte
  constexpr std::uint64_t kTopBits = 0x8080808080808080;
  return (((word + kAboveNine) | (word - kZeros)) & kTopBits) == 0;
}

// Written here because the library's way, strspn, needs a terminated
// string and goes a character at a time; the input block is neither.
inline std::size_t digit_run_length(std::string_view text) {
  constexpr std::size_t kWordSize = 8;
  std::size_t length = 0;
  while (text.size() - length >= kWordSize) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + length, kWordSize);
    if (!eight_digits(word)) break;
    length += kWordSize;
  }
  while (length < text.size() && is_decimal_digit(text[length])) ++length;
  return length;
}

}  // namespace console
