#pragma once
// Fixed-point numbers of a chosen precision, in limbs of 32 bits, and the
// logarithm and the exponential on them: the slow path of the power, where
// the fast path cannot decide the rounding, and the generator of its tables.
// No library of the platform computes a logarithm to a thousand bits, and
// MPFR, which would, is only the tests' oracle, so this is our own.
//
// A number has one integer limb and `fraction_limbs` fraction limbs, sign and
// magnitude; every value it holds lies below 2^31 in magnitude.
//
// The error bounds stand here, once, in one unit: the unit of the last
// fraction limb of the result, u = 2^(-32 * fraction_limbs). Each is proven
// beside its function in fixed_point.cpp, the slow path adds them up in
// accurate_power.cpp, and the tests measure each against MPFR.

#include <array>
#include <cstdint>

#include "arithmetic/strict_double.hpp"

namespace arithmetic::detail {

// Sums, differences, times() and left shifts are exact. A product, a
// quotient and a right shift cut the exact result to the fraction limbs,
// toward zero: below one unit.
inline constexpr double kTruncationError = 1;
// log_of_two, log_of and exponential_of compute in one limb more and cut
// the result to the fraction limbs: below one unit for the cut, and what
// their series and iterations lose in the extra limb, a small share of a
// unit. For ln 2 the same holds for kLn2Limbs cut to fewer limbs.
inline constexpr double kLogOfTwoError = kTruncationError + 0x1p-20;
inline constexpr double kLogError = kTruncationError + 0x1p-20;
inline constexpr double kExpError = kTruncationError + 0x1p-14;

struct Fixed {
  // 1 integer limb and up to 40 fraction limbs: 1280 bits, more than the
  // slow path's last precision (1024 bits) with its guard limbs.
  static constexpr int kMaxFractionLimbs = 40;
  int fraction_limbs = 0;
  bool negative = false;
  // Least significant first; limbs[fraction_limbs] is the integer part.
  std::array<std::uint32_t, kMaxFractionLimbs + 1> limbs{};

  bool is_zero() const;
};

Fixed fixed_zero(int fraction_limbs);
// Exact for every double whose magnitude is below 2^31 and whose last bit
// lies within the fraction limbs; lower bits are cut off.
Fixed fixed_from_double(double value, int fraction_limbs);

Fixed operator+(const Fixed& a, const Fixed& b);
Fixed operator-(const Fixed& a, const Fixed& b);
Fixed operator-(const Fixed& a);
Fixed operator*(const Fixed& a, const Fixed& b);
Fixed times(const Fixed& a, std::uint32_t factor);
Fixed divided(const Fixed& a, std::uint32_t divisor);
// a * 2^bits: exact to the left while the integer limb holds it, cut off to
// the right.
Fixed scaled(const Fixed& a, int bits);
// -1, 0 or 1 as |a| is below, equal to or above |b|.
int compare_magnitudes(const Fixed& a, const Fixed& b);

// The double nearest to a, ties to even (a normal or zero result only).
double nearest_double(const Fixed& a);

// ln 2, within kLogOfTwoError.
Fixed log_of_two(int fraction_limbs);
// ln m for 1/2 <= m < 2, within kLogError.
Fixed log_of(double m, int fraction_limbs);
// e^r for |r| <= 0.75, within kExpError.
Fixed exponential_of(const Fixed& r, int fraction_limbs);

// Rounds |a| * 2^bits to an integer, to nearest, ties to even, where the
// result is below 2^63: the mantissa of a rounded result.
std::uint64_t rounded_mantissa(const Fixed& a, int bits);

}  // namespace arithmetic::detail
