#include "console/decimal_conversion.hpp"

#include <algorithm>
#include <bit>
#include <limits>

namespace console {

namespace {

// Decimal positions of the leading digit outside which the value is out of
// range: 10^309 exceeds the largest double (1.8e308) by more than half an ulp,
// 10^-324 is below half the smallest subnormal (4.9e-324).
constexpr std::int64_t kInfinityFromPosition = 310;
constexpr std::int64_t kZeroBelowPosition = -323;

// Powers of ten that are exact doubles: 10^22 = 2^22 * 5^22 and 5^22 < 2^53.
constexpr int kLargestExactPowerOfTen = 22;
constexpr std::array<double, kLargestExactPowerOfTen + 1> kExactPowersOfTen = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Integers up to 2^53 are exact doubles.
constexpr std::uint64_t kLargestExactInteger = std::uint64_t{1} << 53;
// 19 digits always fit in 64 bits: 10^19 - 1 < 2^64.
constexpr int kDigitsInUint64 = 19;

constexpr int kSignificandBits = 53;
constexpr int kExponentBias = 1023;
constexpr int kMinNormalExponent = -1022;
constexpr int kSubnormalUlpExponent = -1074;

std::int64_t saturating_add(std::int64_t value, std::int64_t step) {
  return std::clamp(value + step, -kExponentLimit, kExponentLimit);
}

double with_sign(double magnitude, bool negative) { return negative ? -magnitude : magnitude; }

}  // namespace

void DecimalNumber::add_digit(int digit, bool before_point) {
  if (digit_count_ == 0 && digit == 0) {
    // A leading zero only moves the point.
    if (!before_point) point_position_ = saturating_add(point_position_, -1);
    return;
  }
  if (digit_count_ < kMaxSignificantDigits) {
    digits_[digit_count_++] = static_cast<std::uint8_t>(digit);
  } else if (digit != 0) {
    non_zero_dropped_ = true;
  }
  if (before_point) point_position_ = saturating_add(point_position_, 1);
}

void DecimalNumber::add_exponent_digit(int digit) {
  exponent_ = exponent_ >= kExponentLimit / 10 ? kExponentLimit : std::min(exponent_ * 10 + digit, kExponentLimit);
}

double round_to_double(std::uint64_t significand, std::int64_t binary_exponent, bool sticky, bool negative) {
  if (significand == 0) return with_sign(0.0, negative);
  // Normalise to a 64-bit significand with its top bit set.
  const int leading_zeros = std::countl_zero(significand);
  significand <<= leading_zeros;
  binary_exponent -= leading_zeros;
  const std::int64_t leading_bit_exponent = binary_exponent + 63;
  if (leading_bit_exponent > kExponentBias) return with_sign(std::numeric_limits<double>::infinity(), negative);

  const bool normal = leading_bit_exponent >= kMinNormalExponent;
  const std::int64_t dropped_bits = normal ? 64 - kSignificandBits : kSubnormalUlpExponent - binary_exponent;
  if (dropped_bits > 64) return with_sign(0.0, negative);  // below half the smallest subnormal

  std::uint64_t kept;
  bool round_up;
  if (dropped_bits == 64) {
    kept = 0;
    const std::uint64_t half = std::uint64_t{1} << 63;
    round_up = significand > half || (significand == half && sticky);
  } else {
    kept = significand >> dropped_bits;
    const std::uint64_t rest = significand & ((std::uint64_t{1} << dropped_bits) - 1);
    const std::uint64_t half = std::uint64_t{1} << (dropped_bits - 1);
    round_up = rest > half || (rest == half && (sticky || (kept & 1) != 0));
  }
  kept += round_up ? 1 : 0;

  std::uint64_t bits;
  if (normal) {
    // kept is in [2^52, 2^53]; adding the biased exponent above the hidden bit
    // lets a carry out of the significand step the exponent up by itself.
    bits = (static_cast<std::uint64_t>(leading_bit_exponent + kExponentBias - 1) << (kSignificandBits - 1)) + kept;
    if (bits >= std::uint64_t{0x7FF} << (kSignificandBits - 1)) {
      return with_sign(std::numeric_limits<double>::infinity(), negative);
    }
  } else {
    bits = kept;  // kept = 2^52 is exactly the smallest normal
  }
  return with_sign(std::bit_cast<double>(bits), negative);
}

double DecimalNumber::to_double() const {
  if (digit_count_ == 0) return with_sign(0.0, negative_);
  // Both terms are within kExponentLimit, so the sum cannot overflow.
  const std::int64_t leading_position = point_position_ + (exponent_negative_ ? -exponent_ : exponent_);
  if (leading_position >= kInfinityFromPosition) return with_sign(std::numeric_limits<double>::infinity(), negative_);
  if (leading_position < kZeroBelowPosition) return with_sign(0.0, negative_);

  // Trailing zeros only scale: dropping them lets more numbers take the exact
  // fast path below.
  int count = digit_count_;
  if (!non_zero_dropped_) {
    while (digits_[count - 1] == 0) --count;
  }
  // value = digits * 10^last_digit_exponent, a little more if non_zero_dropped_.
  const int last_digit_exponent = static_cast<int>(leading_position) - count;

  if (count <= kDigitsInUint64 && !non_zero_dropped_) {
    std::uint64_t integer = 0;
    for (int i = 0; i < count; ++i) integer = integer * 10 + digits_[i];
    // Both operands exact, so the one correctly rounded operation is the answer.
    if (integer <= kLargestExactInteger && last_digit_exponent >= -kLargestExactPowerOfTen &&
        last_digit_exponent <= kLargestExactPowerOfTen) {
      const double exact = static_cast<double>(integer);
      return with_sign(last_digit_exponent < 0 ? exact / kExactPowersOfTen[-last_digit_exponent]
                                               : exact * kExactPowersOfTen[last_digit_exponent],
                       negative_);
    }
  }

  BigInteger integer;
  for (int i = 0; i < count; ++i) integer.multiply_add(10, digits_[i]);

  if (last_digit_exponent >= 0) {
    // value = integer * 5^e * 2^e, exact; round its top 64 bits.
    integer.multiply_by_power_of_five(last_digit_exponent);
    const int excess_bits = std::max(integer.bit_length() - 64, 0);
    bool lower_bits_set = false;
    const std::uint64_t top = integer.bits_above(excess_bits, lower_bits_set);
    return round_to_double(top, std::int64_t{last_digit_exponent} + excess_bits, lower_bits_set || non_zero_dropped_,
                           negative_);
  }

  // value = integer / 5^m * 2^-m; scale so that the quotient has 63 or 64 bits.
  const int m = -last_digit_exponent;
  BigInteger divisor(1);
  divisor.multiply_by_power_of_five(m);
  constexpr int kQuotientBitsBeyondDivisor = 63;
  const int scale = divisor.bit_length() + kQuotientBitsBeyondDivisor - integer.bit_length();
  if (scale >= 0) {
    integer.shift_left(scale);
  } else {
    divisor.shift_left(-scale);
  }
  bool remainder_left = false;
  const std::uint64_t quotient = divide_to_small_quotient(integer, divisor, remainder_left);
  return round_to_double(quotient, -std::int64_t{scale} - m, remainder_left || non_zero_dropped_, negative_);
}

}  // namespace console
