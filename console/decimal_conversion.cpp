// The digit window of a decimal number, and its conversion to the nearest
// double through fast_float where the build found it, else through the
// standard library's std::from_chars.

#include "console/decimal_conversion.hpp"

#if CONSOLE_READS_WITH_FAST_FLOAT
#include <fast_float/fast_float.h>
#endif

#include <cassert>
#include <charconv>
#include <cstring>
#include <limits>
#include <system_error>

namespace console {

namespace {

// Decimal positions of the leading digit outside which the value is out of
// range, decided here so that no exponent of any size reaches the library:
// 10^309 exceeds the largest double (1.8e308) by more than half an ulp,
// 10^-324 is below half the smallest subnormal (4.9e-324).
constexpr std::int64_t kInfinityFromPosition = 310;
constexpr std::int64_t kZeroBelowPosition = -323;

// Digits that fast_float reads at once after a point.
constexpr std::size_t kWordOfDigits = 8;

double with_sign(double magnitude, bool negative) { return negative ? -magnitude : magnitude; }

// Both libraries round correctly however many digits they are given. Beyond
// the doubles fast_float gives the infinity or the zero itself;
// std::from_chars reports the range error and leaves the value alone, and
// the leading digit's position says which side was passed.
double magnitude_of(const char* text, const char* end, [[maybe_unused]] std::int64_t leading_position) {
  double magnitude = 0;
#if CONSOLE_READS_WITH_FAST_FLOAT
  [[maybe_unused]] const auto result = fast_float::from_chars(text, end, magnitude);
#else
  const auto result = std::from_chars(text, end, magnitude);
  if (result.ec == std::errc::result_out_of_range)
    return leading_position > 0 ? std::numeric_limits<double>::infinity() : 0.0;
#endif
  assert(result.ptr == end && result.ec == std::errc{});
  return magnitude;
}

}  // namespace

void DecimalNumber::add_exponent_digits(std::string_view run) {
  for (const char digit : run) {
    if (exponent_ >= kExponentLimit / 10) {
      exponent_ = kExponentLimit;
      return;
    }
    exponent_ = std::min(exponent_ * 10 + (digit - '0'), kExponentLimit);
  }
}

double DecimalNumber::to_double() {
  if (digit_count_ == 0) return with_sign(0.0, negative_);
  // Both terms are within kExponentLimit, so the sum cannot overflow.
  const std::int64_t leading_position = point_position_ + (exponent_negative_ ? -exponent_ : exponent_);
  if (leading_position >= kInfinityFromPosition) return with_sign(std::numeric_limits<double>::infinity(), negative_);
  if (leading_position < kZeroBelowPosition) return with_sign(0.0, negative_);

  // The text around the kept digits: the extra digit, "e" and an exponent
  // after them. fast_float reads the digits after a point eight at a time
  // and those before it one by one: a long number goes behind "0." with the
  // leading digit's position as exponent, a short one stays a whole number
  // with the last digit's exponent, which saves reading the "0.".
  char* const digits = text_.data() + kFractionStart;
  std::size_t length = static_cast<std::size_t>(digit_count_);
  if (non_zero_dropped_) digits[length++] = '1';
  const bool as_fraction = length > kWordOfDigits;
  char* const text = as_fraction ? digits - kFractionStart : digits;
  if (as_fraction) {
    text[0] = '0';
    text[1] = '.';
  }
  digits[length++] = 'e';
  const std::int64_t exponent =
      as_fraction ? leading_position : leading_position - static_cast<std::int64_t>(length - 1);
  const auto text_end = std::to_chars(digits + length, text_.data() + text_.size(), exponent);
  assert(text_end.ec == std::errc{});
  return with_sign(magnitude_of(text, text_end.ptr, leading_position), negative_);
}

}  // namespace console
