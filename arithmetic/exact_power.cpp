// The results that are doubles or halfway points, found by whole numbers.
//
// Write x = m 2^e with m odd. Where m = 1, x^y = 2^(e y), which is a power
// of two where e y is a whole number and irrational otherwise. Where m > 1,
// x^y can only be a dyadic number, n 2^j, where y > 0 is n / 2^k with n odd
// and m a perfect 2^k-th power, a^(2^k): then x^y = a^n 2^(e n / 2^k). A
// double or a halfway point has at most 54 significant bits, so a^n < 2^54;
// with a >= 3 that bounds n by 34 and k by 5 (3^64 > 2^53 > m).
//
// Every whole number here is a std::int64_t or a std::uint64_t, whatever
// the width of int and long on the target; each product states why it fits.

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <optional>

#include "arithmetic/power_stages.hpp"

namespace arithmetic::detail {

namespace {

constexpr int kLargestExponent = 34;      // 3^35 > 2^55
constexpr int kLargestRootLevel = 5;      // m < 2^53 < 3^64
constexpr int kMostSignificantBits = 54;  // of a double or a halfway point

// The exponents of the results that round to neither 0 nor infinity lie in
// [-1075, 1023]; a power of two 2^p with |p| beyond this is one of the two.
constexpr std::int64_t kWidestExponent = 1075;
// |e| <= 1074 for every double x = 2^e, so e y is beyond kWidestExponent
// whenever y's odd part or its power of two alone is: both from 2^11 on.
constexpr auto kWidestExponentBits = static_cast<int>(std::bit_width(static_cast<std::uint64_t>(kWidestExponent)));
static_assert(std::int64_t{1} << kWidestExponentBits > kWidestExponent);

// value = odd * 2^exponent, for a finite double other than 0; odd = 0
// for every other.
struct OddTimesPowerOfTwo {
  std::uint64_t odd;
  std::int64_t exponent;
};

OddTimesPowerOfTwo decomposed(double value) {
  if (value == 0 || !std::isfinite(value)) return {0, 0};
  int exponent = 0;
  const double mantissa = std::frexp(std::fabs(value), &exponent);
  const auto bits = static_cast<std::uint64_t>(std::ldexp(mantissa, 53));
  const int zeros = std::countr_zero(bits);
  return {bits >> zeros, std::int64_t{exponent} - 53 + zeros};
}

// base^n, or nothing where it has more than 54 bits.
std::optional<std::uint64_t> small_power(std::uint64_t base, int n) {
  std::uint64_t result = 1;
  for (int i = 0; i < n; ++i) {
    if (result > (std::uint64_t{1} << kMostSignificantBits) / base) return std::nullopt;
    result *= base;
  }
  if (result >> kMostSignificantBits != 0) return std::nullopt;
  return result;
}

// The whole square root of value, where value is a perfect square.
std::optional<std::uint64_t> exact_square_root(std::uint64_t value) {
  auto root = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(value)));
  while (root * root > value) --root;
  while ((root + 1) * (root + 1) <= value) ++root;
  if (root * root != value) return std::nullopt;
  return root;
}

// The double nearest to n 2^exponent, ties to even: n < 2^54 odd or 1, and
// |exponent| below 2^40, far beyond what the callers give.
double nearest(std::uint64_t n, std::int64_t exponent) {
  assert(n != 0 && n >> kMostSignificantBits == 0);
  const auto bits = static_cast<int>(std::bit_width(n));
  const std::int64_t top = exponent + bits - 1;  // n 2^exponent lies in [2^top, 2^(top + 1))
  if (top > 1023) return HUGE_VAL;
  // The bits that the result keeps: 53, fewer below 2^-1022.
  const std::int64_t kept = top >= -1022 ? 53 : 53 - (-1022 - top);
  if (kept < 0) return 0;  // below 2^-1075, or at it: 1 2^-1075 is a tie to 0
  const std::int64_t dropped = bits - kept;
  if (dropped <= 0) return std::ldexp(static_cast<double>(n), static_cast<int>(exponent));
  std::uint64_t rounded = n >> dropped;
  const std::uint64_t rest = n & ((std::uint64_t{1} << dropped) - 1);
  const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
  if (rest > half || (rest == half && (rounded & 1U) != 0)) ++rounded;
  return std::ldexp(static_cast<double>(rounded), static_cast<int>(exponent + dropped));
}

// Whether x is a power of two, or y is n / 2^k, 0 < n / 2^k <= 34, k <= 5:
// the one test that most pairs take.
bool may_be_exact(double x, double y) {
  constexpr double kRootLevels = 1 << kLargestRootLevel;
  const double scaled = y * kRootLevels;
  if (y > 0 && y <= kLargestExponent && std::trunc(scaled) == scaled) return true;
  int exponent = 0;
  return std::frexp(x, &exponent) == 0.5;
}

// (2^e)^y for y = odd 2^j: 2^(e y) where e y is whole, else nothing.
std::optional<double> power_of_two_to(std::int64_t e, const OddTimesPowerOfTwo& y, bool negative) {
  // e y is whole where 2^-j divides e: e / 2^-j, |e| <= 1074, stays whole.
  std::int64_t power = e;
  for (std::int64_t k = y.exponent; k < 0; ++k) {
    if (power % 2 != 0) return std::nullopt;
    power /= 2;
  }
  // power is not 0 (x is not 1), so |e y| >= y's odd part times 2^max(j, 0).
  if (y.exponent >= kWidestExponentBits || y.odd >> kWidestExponentBits != 0) {
    return (power > 0) != negative ? HUGE_VAL : 0.0;
  }
  // |power| < 2^11, odd < 2^11 and 2^j < 2^11: the product is below 2^33.
  const std::int64_t scaled =
      power * static_cast<std::int64_t>(y.odd) * (std::int64_t{1} << std::max<std::int64_t>(0, y.exponent));
  return nearest(1, negative ? -scaled : scaled);
}

}  // namespace

std::optional<double> exact_power(double x, double y) {
  if (!may_be_exact(x, y)) return std::nullopt;
  const OddTimesPowerOfTwo base = decomposed(x);
  const OddTimesPowerOfTwo exponent = decomposed(y);
  const bool negative = y < 0;
  if (base.odd == 0 || exponent.odd == 0) return std::nullopt;
  if (base.odd == 1) return power_of_two_to(base.exponent, exponent, negative);
  // An odd m > 1: 1 / m^n is no dyadic number.
  if (negative || exponent.exponent < -kLargestRootLevel) return std::nullopt;
  std::uint64_t root = base.odd;
  std::int64_t power = base.exponent;
  for (std::int64_t k = exponent.exponent; k < 0; ++k) {
    const std::optional<std::uint64_t> square_root = exact_square_root(root);
    if (!square_root || power % 2 != 0) return std::nullopt;
    root = *square_root;
    power /= 2;
  }
  if (exponent.exponent > kLargestRootLevel || exponent.odd > kLargestExponent) return std::nullopt;
  // odd <= 34 and j <= 5: n fits in any int.
  const int n = static_cast<int>(exponent.odd) << std::max<std::int64_t>(0, exponent.exponent);
  if (n > kLargestExponent) return std::nullopt;
  const std::optional<std::uint64_t> result = small_power(root, n);
  if (!result) return std::nullopt;
  // |power| <= 1074 and n <= 34.
  return nearest(*result, power * n);
}

}  // namespace arithmetic::detail
