#include "console/decimal_conversion.hpp"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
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

double with_sign(double magnitude, bool negative) { return negative ? -magnitude : magnitude; }

// 5^27 < 2^64 < 5^28.
constexpr int kLargestPowerOfFiveInUint64 = 27;
constexpr std::array<std::uint64_t, kLargestPowerOfFiveInUint64 + 1> kPowersOfFive = [] {
  std::array<std::uint64_t, kLargestPowerOfFiveInUint64 + 1> powers{};
  powers[0] = 1;
  for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 5;
  return powers;
}();

}  // namespace

void DecimalNumber::add_digits(std::string_view run, bool before_point) {
  std::size_t next = 0;
  if (digit_count_ == 0) {
    // Leading zeros only move the point.
    while (next < run.size() && run[next] == '0') ++next;
    if (!before_point) point_position_ = std::max(point_position_ - static_cast<std::int64_t>(next), -kExponentLimit);
    if (next == run.size()) return;
  }
  const std::size_t significant = run.size() - next;
  const std::size_t kept = std::min(significant, static_cast<std::size_t>(kMaxSignificantDigits - digit_count_));
  std::memcpy(digits_.data() + digit_count_, run.data() + next, kept);
  digit_count_ += static_cast<int>(kept);
  if (!non_zero_dropped_ && run.find_first_not_of('0', next + kept) != std::string_view::npos) non_zero_dropped_ = true;
  if (before_point)
    point_position_ = std::min(point_position_ + static_cast<std::int64_t>(significant), kExponentLimit);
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

namespace {

double round_wide_to_double(UInt128 significand, std::int64_t binary_exponent, bool sticky, bool negative) {
  const auto high = static_cast<std::uint64_t>(significand >> 64);
  if (high == 0) return round_to_double(static_cast<std::uint64_t>(significand), binary_exponent, sticky, negative);
  // Keep the top 64 bits; what is dropped only counts as sticky.
  const int dropped = 64 - std::countl_zero(high);
  const bool dropped_set = (significand & ((UInt128{1} << dropped) - 1)) != 0;
  return round_to_double(static_cast<std::uint64_t>(significand >> dropped), binary_exponent + dropped,
                         sticky || dropped_set, negative);
}

// integer * 10^exponent for |exponent| <= 27, exactly in 128 bits:
// 10^e = 5^e * 2^e, and integer / 5^m keeps 64 quotient bits beyond the point.
double exact_small_scale(std::uint64_t integer, int exponent, bool negative) {
  if (exponent >= 0) return round_wide_to_double(UInt128{integer} * kPowersOfFive[exponent], exponent, false, negative);
  assert(integer != 0);
  const int m = -exponent;
  const int shift = 64 + std::countl_zero(integer);  // integer takes the top bits of 128
  const UInt128 numerator = UInt128{integer} << shift;
  const UInt128 quotient = numerator / kPowersOfFive[m];
  const bool remainder_left = numerator % kPowersOfFive[m] != 0;
  return round_wide_to_double(quotient, -std::int64_t{shift} - m, remainder_left, negative);
}

// integer * 10^exponent, a little more if sticky, correctly rounded.
double scaled(BigInteger integer, int exponent, bool sticky, bool negative) {
  if (exponent >= 0) {
    // value = integer * 5^e * 2^e, exact; round its top 64 bits.
    integer.multiply_by_power_of_five(exponent);
    const int excess_bits = std::max(integer.bit_length() - 64, 0);
    bool lower_bits_set = false;
    const std::uint64_t top = integer.bits_above(excess_bits, lower_bits_set);
    return round_to_double(top, std::int64_t{exponent} + excess_bits, lower_bits_set || sticky, negative);
  }

  // value = integer / 5^m * 2^-m; scale so that the quotient has 63 or 64 bits.
  const int m = -exponent;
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
  return round_to_double(quotient, -std::int64_t{scale} - m, remainder_left || sticky, negative);
}

// integer * 10^exponent, correctly rounded.
double scaled(std::uint64_t integer, int exponent, bool negative) {
  if (exponent >= -kLargestPowerOfFiveInUint64 && exponent <= kLargestPowerOfFiveInUint64) {
    return exact_small_scale(integer, exponent, negative);
  }
  return scaled(BigInteger(integer), exponent, false, negative);
}

}  // namespace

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
    while (digits_[count - 1] == '0') --count;
  }
  // value = digits * 10^last_digit_exponent, a little more if non_zero_dropped_.
  const int last_digit_exponent = static_cast<int>(leading_position) - count;

  if (count <= kDigitsInUint64 && !non_zero_dropped_) {
    std::uint64_t integer = 0;
    for (int i = 0; i < count; ++i) integer = integer * 10 + digit_value(i);
    // Both operands exact, so the one correctly rounded operation is the answer.
    if (integer <= kLargestExactInteger && last_digit_exponent >= -kLargestExactPowerOfTen &&
        last_digit_exponent <= kLargestExactPowerOfTen) {
      const double exact = static_cast<double>(integer);
      return with_sign(last_digit_exponent < 0 ? exact / kExactPowersOfTen[-last_digit_exponent]
                                               : exact * kExactPowersOfTen[last_digit_exponent],
                       negative_);
    }
    if (last_digit_exponent >= -kLargestPowerOfFiveInUint64 && last_digit_exponent <= kLargestPowerOfFiveInUint64) {
      return exact_small_scale(integer, last_digit_exponent, negative_);
    }
  }

  // A long number lies between its first 19 digits and one unit more in the
  // last of them; where both bounds round to the same double, so does the
  // number, since rounding never turns a larger value into a smaller double.
  if (count > kDigitsInUint64) {
    std::uint64_t leading = 0;
    for (int i = 0; i < kDigitsInUint64; ++i) leading = leading * 10 + digit_value(i);
    const int exponent = static_cast<int>(leading_position) - kDigitsInUint64;
    const double low = scaled(leading, exponent, negative_);
    if (scaled(leading + 1, exponent, negative_) == low) return low;  // 10^19 still fits
  }

  BigInteger integer;
  int i = 0;
  // Nineteen digits at a time: 10^19 < 2^64.
  constexpr std::uint64_t kTenToThe19 = 10'000'000'000'000'000'000u;
  for (; i + kDigitsInUint64 <= count; i += kDigitsInUint64) {
    std::uint64_t chunk = 0;
    for (int j = i; j < i + kDigitsInUint64; ++j) chunk = chunk * 10 + digit_value(j);
    integer.multiply_add(kTenToThe19, chunk);
  }
  for (; i < count; ++i) integer.multiply_add(10, digit_value(i));
  return scaled(integer, last_digit_exponent, non_zero_dropped_, negative_);
}

}  // namespace console
