#pragma once
// Fixed-point numbers of a chosen precision, in limbs of 32 bits, and the
// logarithm and the exponential on them: the slow path of the power, where
// the fast path cannot decide the rounding, and the generator of its tables.
// No library of the platform computes a logarithm to a thousand bits, and
// MPFR, which would, is only the tests' oracle, so this is our own.
//
// A number has one integer limb and `fraction_limbs` fraction limbs, sign and
// magnitude; every value it holds lies below 2^31 in magnitude. Each
// operation truncates its result to the fraction limbs, an error below one
// unit of the last limb (2^(-32 * fraction_limbs)); the functions below say
// what they add up to.

#include <array>
#include <cstdint>

namespace arithmetic::detail {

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

// ln 2, within 64 units of the last limb.
Fixed log_of_two(int fraction_limbs);
// ln m for 1/2 <= m < 2, within 2^-(32 * fraction_limbs - 12).
Fixed log_of(double m, int fraction_limbs);
// e^r for |r| <= 0.75, within 2^-(32 * fraction_limbs - 20) relative.
Fixed exponential_of(const Fixed& r, int fraction_limbs);

// Rounds |a| * 2^bits to an integer, to nearest, ties to even, where the
// result is below 2^63: the mantissa of a rounded result.
std::uint64_t rounded_mantissa(const Fixed& a, int bits);

}  // namespace arithmetic::detail
