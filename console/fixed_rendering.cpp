#include "console/fixed_rendering.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstring>
#include <string_view>

#include "console/big_integer.hpp"

namespace console {

namespace {

__extension__ typedef unsigned __int128 uint128;

constexpr int kFractionBits = 52;
constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << kFractionBits) - 1;
constexpr int kExponentMask = 0x7FF;
// A double's value is significand * 2^(biased exponent - kExponentOffset).
constexpr int kExponentOffset = 1075;
constexpr int kSubnormalExponent = -1074;

// Ten to the powers 0..kMaxFixedPrecision.
constexpr std::array<std::uint64_t, kMaxFixedPrecision + 1> kPowersOfTen = [] {
  std::array<std::uint64_t, kMaxFixedPrecision + 1> powers{};
  powers[0] = 1;
  for (int i = 1; i <= kMaxFixedPrecision; ++i) powers[i] = powers[i - 1] * 10;
  return powers;
}();

std::size_t put_text(std::string_view text, char* out) {
  std::copy(text.begin(), text.end(), out);
  return text.size();
}

// The digits of value without leading zeros ("0" for zero).
std::size_t put_unsigned(std::uint64_t value, char* out) {
  char reversed[20];
  std::size_t count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (std::size_t i = 0; i < count; ++i) out[i] = reversed[count - 1 - i];
  return count;
}

// Exactly `width` digits of value, with leading zeros.
std::size_t put_padded(std::uint64_t value, int width, char* out) {
  for (int i = width - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return static_cast<std::size_t>(width);
}

// The digits of significand * 2^exponent, an integer too large for 64 bits.
std::size_t put_large_integer(std::uint64_t significand, int exponent, char* out) {
  constexpr std::uint32_t kChunk = 1000000000;  // nine digits at a time
  constexpr int kChunkDigits = 9;
  BigInteger value(significand);
  value.shift_left(exponent);
  std::array<std::uint32_t, 40> chunks;  // 309 digits need 35 chunks of nine
  int count = 0;
  while (!value.is_zero()) chunks[count++] = value.divide_small(kChunk);
  std::size_t length = put_unsigned(chunks[count - 1], out);
  for (int i = count - 2; i >= 0; --i) length += put_padded(chunks[i], kChunkDigits, out + length);
  return length;
}

}  // namespace

std::size_t render_fixed(double value, int precision, char* out) {
  assert(precision >= 0 && precision <= kMaxFixedPrecision);
  const auto bits = std::bit_cast<std::uint64_t>(value);
  std::size_t length = 0;
  if ((bits >> 63) != 0) out[length++] = '-';

  const int biased_exponent = static_cast<int>((bits >> kFractionBits) & kExponentMask);
  const std::uint64_t fraction = bits & kFractionMask;
  if (biased_exponent == kExponentMask) return length + put_text(fraction == 0 ? "Infinity" : "NaN", out + length);

  const std::uint64_t significand = biased_exponent == 0 ? fraction : fraction | (std::uint64_t{1} << kFractionBits);
  const int exponent = biased_exponent == 0 ? kSubnormalExponent : biased_exponent - kExponentOffset;

  std::uint64_t integer_part = 0;
  std::uint64_t decimals = 0;
  if (exponent >= 0) {
    // A whole number: its decimals are zeros.
    if (std::bit_width(significand) + exponent > 64) {
      length += put_large_integer(significand, exponent, out + length);
    } else {
      length += put_unsigned(significand << exponent, out + length);
    }
  } else {
    // scaled = value * 10^precision, exact: below 2^53 * 10^19 < 2^117.
    const uint128 scaled = uint128{significand} * kPowersOfTen[precision];
    const int shift = -exponent;
    uint128 rounded = 0;
    // From a shift of 118 on, scaled is below half of 2^shift: it rounds to 0.
    if (shift < 118) {
      rounded = scaled >> shift;
      const uint128 rest = scaled & ((uint128{1} << shift) - 1);
      const uint128 half = uint128{1} << (shift - 1);
      if (rest > half || (rest == half && (rounded & 1) != 0)) ++rounded;
    }
    // value < 2^53, so both parts fit in 64 bits.
    integer_part = static_cast<std::uint64_t>(rounded / kPowersOfTen[precision]);
    decimals = static_cast<std::uint64_t>(rounded % kPowersOfTen[precision]);
    length += put_unsigned(integer_part, out + length);
  }
  if (precision > 0) {
    out[length++] = '.';
    length += put_padded(decimals, precision, out + length);
  }
  return length;
}

std::size_t render_decimal(std::int32_t value, char* out) {
  std::size_t length = 0;
  auto magnitude = static_cast<std::uint32_t>(value);
  if (value < 0) {
    out[length++] = '-';
    magnitude = 0U - magnitude;  // also right for -2^31, whose magnitude is 2^31
  }
  return length + put_unsigned(magnitude, out + length);
}

std::size_t render_hexadecimal_digits(std::int32_t value, char* out) {
  constexpr char kDigits[] = "0123456789abcdef";
  auto pattern = static_cast<std::uint32_t>(value);
  char reversed[kMaxHexadecimalLength];
  std::size_t count = 0;
  do {
    reversed[count++] = kDigits[pattern & 0xF];
    pattern >>= 4;
  } while (pattern != 0);
  for (std::size_t i = 0; i < count; ++i) out[i] = reversed[count - 1 - i];
  return count;
}

}  // namespace console
