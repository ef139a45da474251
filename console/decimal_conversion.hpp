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

class DecimalNumber {
 public:
  // One digit character, in the order typed; before_point says whether the
  // decimal point has not yet been passed. Leading zeros only move the point,
  // digits past the window only say whether a non-zero one was dropped, and
  // every digit before the point moves it.
  void add_digit(char digit, bool before_point) {
    if (digit_count_ == 0 && digit == '0') {
      if (!before_point) point_position_ = std::max(point_position_ - 1, -kExponentLimit);
      return;
    }
    if (digit_count_ < kMaxSignificantDigits) {
      digits_[static_cast<std::size_t>(digit_count_++)] = digit;
    } else if (digit != '0') {
      non_zero_dropped_ = true;
    }
    if (before_point) point_position_ = std::min(point_position_ + 1, kExponentLimit);
  }
  void add_exponent_digit(int digit);
  void set_negative() { negative_ = true; }
  void set_exponent_negative() { exponent_negative_ = true; }

  double to_double() const;

 private:
  std::array<char, kMaxSignificantDigits> digits_;  // as typed, '0' to '9'
  int digit_count_ = 0;                             // significant digits kept, the first non-zero
  bool non_zero_dropped_ = false;                   // a non-zero digit beyond the kept ones
  // The value is 0.d1d2d3... times 10 to the power point_position_ + exponent.
  std::int64_t point_position_ = 0;
  std::int64_t exponent_ = 0;  // magnitude of the typed exponent
  bool negative_ = false;
  bool exponent_negative_ = false;
};

}  // namespace console
