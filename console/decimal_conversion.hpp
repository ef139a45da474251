#pragma once
// Turning the digits of a decimal number, as the reader takes them, into the
// nearest double.
//
// Rounding contract: the result is the double nearest to the exact value of
// the digits, an exact tie going to the double with an even last bit (the
// rounding of IEEE 754's default mode). Beyond the largest finite double the
// result is an infinity, below half the smallest subnormal a zero, each with
// the number's sign. Memory is fixed however many digits arrive: they pass
// through a bounded window, and the exponent saturates.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace console {

// Significant digits the window keeps; later ones count only as "a non-zero
// digit follows", handed on as one extra non-zero digit after the kept ones.
// That keeps rounding exact: a tie between two doubles has at most 767
// significant digits, so digits past 800 can only tell "above the tie" from
// "on it", and the extra digit tells the same. 800 leaves a margin.
inline constexpr int kMaxSignificantDigits = 800;
static_assert(kMaxSignificantDigits >= 768, "the window must hold every digit a tie between doubles can have");

// Decimal exponents saturate here: far beyond any exponent that can matter
// (|exponent| > 400 already means infinity or zero) and far below overflow of
// the sum of the two exponents the window keeps.
inline constexpr std::int64_t kExponentLimit = std::int64_t{1} << 60;

// Copies count characters. A call to memcpy costs more than copying a
// short run of digits, which most numbers are: up to 16 are copied as two
// overlapping pieces of a fixed size, which the compiler does inline.
inline void copy_digits(char* to, const char* from, std::size_t count) {
  constexpr std::size_t kWord = 8;
  constexpr std::size_t kHalfWord = 4;
  if (count > 2 * kWord) {
    std::memcpy(to, from, count);
  } else if (count >= kWord) {
    std::memcpy(to, from, kWord);
    std::memcpy(to + count - kWord, from + count - kWord, kWord);
  } else if (count >= kHalfWord) {
    std::memcpy(to, from, kHalfWord);
    std::memcpy(to + count - kHalfWord, from + count - kHalfWord, kHalfWord);
  } else if (count > 0) {
    to[0] = from[0];
    to[count / 2] = from[count / 2];
    to[count - 1] = from[count - 1];
  }
}

class DecimalNumber {
 public:
  // A run of digit characters, in the order typed (a single digit is a run
  // of one); before_point says whether the decimal point has not yet been
  // passed. Leading zeros only move the point, digits past the window only
  // say whether a non-zero one was dropped, and every other digit before the
  // point moves it.
  void add_digits(std::string_view run, bool before_point) {
    if (digit_count_ == 0) {
      const std::size_t zeros = std::min(run.find_first_not_of('0'), run.size());
      if (!before_point)
        point_position_ = std::max(point_position_ - static_cast<std::int64_t>(zeros), -kExponentLimit);
      run.remove_prefix(zeros);
      if (run.empty()) return;
    }
    if (before_point)
      point_position_ = std::min(point_position_ + static_cast<std::int64_t>(run.size()), kExponentLimit);
    const std::size_t kept = std::min(run.size(), static_cast<std::size_t>(kMaxSignificantDigits - digit_count_));
    copy_digits(text_.data() + kFractionStart + digit_count_, run.data(), kept);
    digit_count_ += static_cast<int>(kept);
    if (!non_zero_dropped_ && kept < run.size()) non_zero_dropped_ = run.find_first_not_of('0', kept) != run.npos;
  }
  // A run of the exponent's digits.
  void add_exponent_digits(std::string_view run);
  void set_negative() { negative_ = true; }
  void set_exponent_negative() { exponent_negative_ = true; }

  // The nearest double; the number takes no more digits after.
  double to_double();

 private:
  // The kept digits are stored where the conversion reads them, in a text:
  // room for "0." before them, and after them for the extra digit, "e" and
  // an exponent from -(323 + 9) to 309 (sign and three digits).
  static constexpr std::size_t kFractionStart = 2;
  static constexpr std::size_t kMaxExponentLength = 4;
  static constexpr std::size_t kTextCapacity = kFractionStart + kMaxSignificantDigits + 1 + 1 + kMaxExponentLength;

  std::array<char, kTextCapacity> text_;  // not initialised: a short number fills a few bytes of it
  int digit_count_ = 0;                   // significant digits kept, the first non-zero
  bool non_zero_dropped_ = false;         // a non-zero digit beyond the kept ones
  // The value is 0.d1d2d3... times 10 to the power point_position_ + exponent.
  std::int64_t point_position_ = 0;
  std::int64_t exponent_ = 0;  // magnitude of the typed exponent
  bool negative_ = false;
  bool exponent_negative_ = false;
};

}  // namespace console
