// The fast path: ln x in double-double from a table, y ln x, and e^(y ln x)
// by Tang's method, with Ziv's test on the error bound of the result.
//
// The bounds below count u = 2^-53, the largest relative error of one
// rounded operation, and bound each neglected term by the largest value it
// takes; where a double-double's low part is a rounding error, it is below
// u times its high part.

#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <optional>

#include "arithmetic/power_stages.hpp"
#include "arithmetic/power_tables.hpp"

namespace arithmetic::detail {

namespace {

constexpr std::uint64_t kSmallestNormalBits = 0x0010000000000000;
constexpr int kMantissaBits = 52;
constexpr int kExponentBias = 1023;

// The whole number nearest to value, ties to even, for |value| <= 2^51:
// added to 1.5 2^52 it lands in [2^52, 2^53), where the doubles are the
// whole numbers, and the subtraction is exact.
double nearest_whole(double value) {
  constexpr double kShifter = 0x1.8p52;
  assert(std::fabs(value) <= 0x1p51);
  return (value + kShifter) - kShifter;
}

// The same for 0 <= value < 2^52, by 2^52.
double nearest_whole_below_2_to_52(double value) {
  constexpr double kShifter = 0x1p52;
  assert(value >= 0 && value < kShifter);
  return (value + kShifter) - kShifter;
}

// 2^exponent, for -1022 <= exponent <= 1023.
double power_of_two(int exponent) {
  assert(exponent >= 1 - kExponentBias && exponent <= kExponentBias);
  return std::bit_cast<double>(static_cast<std::uint64_t>(exponent + kExponentBias) << kMantissaBits);
}

// value 2^exponent, exact where the result is a normal double, infinite
// where it is beyond them: in two steps where 2^exponent is no double.
double times_power_of_two(double value, int exponent) {
  if (exponent > kExponentBias) return value * power_of_two(kExponentBias) * power_of_two(exponent - kExponentBias);
  if (exponent < 1 - kExponentBias)
    return value * power_of_two(1 - kExponentBias) * power_of_two(exponent + kExponentBias - 1);
  return value * power_of_two(exponent);
}

// The exponent e of a positive normal double: it lies in [2^e, 2^(e + 1)).
int exponent_of(double value) {
  return static_cast<int>(std::bit_cast<std::uint64_t>(value) >> kMantissaBits) - kExponentBias;
}

}  // namespace

// ln x for x > 0 finite: x = 2^k z, ln x = k ln 2 + ln(1/c) + ln(1 + r + r')
// with z c = 1 + r + r' exact, |r| <= 2^-10 (the table's layout) and |r'|
// <= u. ln(1 + r) = r - r^2/2 + r^3 q(r), q the Taylor series' to r^8, the
// first two terms exact as double-doubles; r' enters as r' (1 - r + r^2).
// The error, with R = |r|:
//   r' (1 - r + r^2) for ln(1 + r + r') - ln(1 + r): r' R^3 (1 + 2^-9), and
//     0 where c = 1 and r' = 0;
//   the series after r^8: R^9 / 9, below u^2;
//   r^3 q(r) in doubles: r square.hi, times q, q's constant 1/3 rounded:
//     4.5 u of R^3 / 3 (1 + 2^-9), 1.51 u R^3;
//   the last three additions to the low part, each u of at most R^3 / 3
//     and a little: 1.01 u R^3;
//   k ln 2 by its two parts and ln(1/c) by the table's double-double:
//     below |k| 2^-98 and 2^-106 ln(1/c), below u^2 (|ln x| + 2^-10).
// So below 3.52 u R^3 + u^2 (|ln x| + 2^-10) (2.52 u R^3 where c = 1). R^3
// is at most 2^-20.0077 |ln x| in the intervals next to the one of 1, and
// less in the others (x = 2^k z with k != 0 has |ln x| > 0.34); R^2 is at
// most 2^-20 in the interval of 1, where ln x = ln(1 + r). The relative
// error stays below 3.52 2^-73.0077 + 2^-96 < 0.9 2^-71, 0.9 kFastLogError.
DoubleDouble fast_log(double x) {
  std::uint64_t representation = std::bit_cast<std::uint64_t>(x);
  int exponent = 0;
  if (representation < kSmallestNormalBits) {
    representation = std::bit_cast<std::uint64_t>(x * 0x1p52);
    exponent = -52;
  }
  const std::uint64_t offset = representation - kLogOffset;
  const auto row = static_cast<int>((offset >> (kMantissaBits - kLogTableBits)) % kLogTableSize);
  exponent += static_cast<int>(static_cast<std::int64_t>(offset) >> kMantissaBits);
  const double z = std::bit_cast<double>(representation - (offset & (std::uint64_t{0xfff} << kMantissaBits)));
  const LogRow& entry = kLogRows[row];

  const DoubleDouble product = two_product(z, entry.c);
  const double r = product.hi - 1;  // exact: product.hi lies within 2^-9 of 1
  const double r_low = product.lo;
  const DoubleDouble square = two_product(r, r);
  const double cubic =
      r * square.hi * (1.0 / 3 + r * (-1.0 / 4 + r * (1.0 / 5 + r * (-1.0 / 6 + r * (1.0 / 7 - r / 8)))));
  const DoubleDouble leading = two_sum(r, -0.5 * square.hi);
  // ln(1 + r + r_low) = ln(1 + r) + r_low / (1 + r), and |r_low| < 2^-53:
  // r_low (1 - r + r^2) is within 2^-86.
  const double rest = leading.lo + r_low * ((1 - r) + square.hi) - 0.5 * square.lo + cubic;

  const auto k = static_cast<double>(exponent);
  const DoubleDouble table_part = two_sum(k * kLn2High, entry.log_of_inverse.hi);
  const DoubleDouble sum = two_sum(table_part.hi, leading.hi);
  return fast_two_sum(sum.hi, table_part.lo + sum.lo + (k * kLn2Low + entry.log_of_inverse.lo + rest));
}

// e^z, |z| < 746, as 2^exponent times a double-double: z = (N q + j) ln 2 /
// N + s with |s| <= ln 2 / 2N, e^z = 2^q 2^(j/N) e^s, e^s = 1 + s + s^2/2 +
// s^3 p(s), p the Taylor series' to s^7. With S = |s| < 2^-8.53, the error
// relative to e^z:
//   s itself: z - (N q + j) ln 2 / N from ln 2 / N in three parts, the sum
//     of the low parts rounded three times, each u of at most 2^-43.5:
//     below 2^-94.9;
//   the series after s^7: S^8 / 8!, 2^-83.5;
//   s^3 p(s) in doubles: 4.5 u of S^3 / 6 (1 + 2^-9), 2^-79.03;
//   e^(s.lo) taken as 1 + s.lo, by s.lo (1 + s), without s.lo s^2 / 2:
//     u S S^2 / 2, 2^-79.6;
//   the last addition to the low part of e^s: u of S^3 / 6, 2^-81.2;
//   2^(j/N) (1 + e^s - 1) by the table's double-double: without lo times
//     the low part, and four roundings, each u of at most S^3 / 6 of the
//     result: 5 2^-81.2; the table's own error, 2^-105.
// In all below 2^-77.39 < kFastExpError, to which the error of z adds
// (fast_approximation).
Scaled fast_exponential(const DoubleDouble& z) {
  const double steps = nearest_whole(z.hi * kExpStepsPerUnit);
  // z.hi - steps * kExpStepHigh is exact: the product is, and it lies within
  // a factor of 2 of z.hi (Sterbenz).
  const double s_high = z.hi - steps * kExpStepHigh;
  const DoubleDouble middle = two_product(steps, kExpStepMiddle);
  const DoubleDouble s_sum = two_sum(s_high, -middle.hi);
  const DoubleDouble s = fast_two_sum(s_sum.hi, s_sum.lo + ((z.lo - middle.lo) - steps * kExpStepLow));

  const double a = s.hi;
  const DoubleDouble square = two_product(a, a);
  const double cubic = a * square.hi * (1.0 / 6 + a * (1.0 / 24 + a * (1.0 / 120 + a * (1.0 / 720 + a / 5040))));
  const DoubleDouble leading = two_sum(a, 0.5 * square.hi);
  // e^(a + s.lo) - 1 = e^a - 1 + s.lo (1 + a), to 2^-110.
  const double rest = leading.lo + (s.lo + a * s.lo) + 0.5 * square.lo + cubic;

  const auto step = static_cast<std::int64_t>(steps);
  const int row = static_cast<int>(step & (kExpTableSize - 1));
  const auto exponent = static_cast<int>((step - row) / kExpTableSize);
  const DoubleDouble& power = kExp2Rows[row];
  // 2^(j/N) (1 + leading.hi + rest).
  const DoubleDouble product = two_product(power.hi, leading.hi);
  const DoubleDouble sum = two_sum(power.hi, product.hi);
  const double low = sum.lo + product.lo + (power.hi * rest + power.lo + power.lo * leading.hi);
  return {fast_two_sum(sum.hi, low), exponent};
}

// The value's error: e^z's own (kFastExpError), and that of z, whose
// ln x is within 0.9 kFastLogError relative and whose product by y adds
// below 2^-104 |z| (y log.lo and one addition, each rounded). e^(z + dz)
// = e^z (1 + dz (1 + 2^-60)) for |dz| < 746 2^-71; so within 2^-77 +
// |z| 0.9 2^-71 (1 + 2^-30), and the rest of kFastLogError leaves room for
// that factor, for |z| <= |z.hi| (1 + u) and for the rounding of the bound
// itself.
Approximation fast_approximation(double x, double y) {
  const DoubleDouble log = fast_log(x);
  Approximation approximation;
  const double z_high = y * log.hi;
  if (!(z_high < kSurelyOverflows)) {
    approximation.overflows = true;
    return approximation;
  }
  if (!(z_high > kSurelyUnderflows)) {
    approximation.underflows = true;
    return approximation;
  }
  // |y| < 746 / |ln x| < 2^64 here: the product's splitting cannot overflow.
  const DoubleDouble product = two_product(y, log.hi);
  const DoubleDouble z = fast_two_sum(product.hi, product.lo + y * log.lo);
  const Scaled result = fast_exponential(z);
  approximation.value = result.value;
  approximation.exponent = result.exponent;
  approximation.relative_error = kFastExpError + std::fabs(z.hi) * kFastLogError;
  return approximation;
}

std::optional<double> fast_power(double x, double y) {
  const Approximation approximation = fast_approximation(x, y);
  if (approximation.overflows) return HUGE_VAL;
  if (approximation.underflows) return 0.0;
  const double high = approximation.value.hi;
  const double low = approximation.value.lo;
  const double error = approximation.relative_error * high;
  const int exponent = exponent_of(high);  // high lies in [2^exponent, 2^(exponent + 1))
  const int top = exponent + approximation.exponent;
  if (top >= 1 - kExponentBias) {
    // Normal, [2^-1022, 2^-1021) included: high is the result unless the
    // exact value may lie beyond the halfway point to a neighbour. Below a
    // power of two the neighbour is half as far.
    const double unit = power_of_two(exponent - kMantissaBits);
    const double halfway = high == power_of_two(exponent) ? unit / 4 : unit / 2;
    if (!(std::fabs(low) + error < halfway)) return std::nullopt;
    return times_power_of_two(high, approximation.exponent);
  }
  // Below 2^-1022 the result is a whole multiple of 2^-1074: the value in
  // those units, below 2^52, high and low scaled exactly, rounded to a whole
  // number. units - whole is then exact and at most 1/2, and units_low at
  // most 1/4: the value lies within 3/4 of whole, and the test below sees
  // where its bound lies. units_error adds the rounding of the fraction.
  if (top < -1076) return 0.0;
  const int shift = approximation.exponent + 1074;
  const double units = std::ldexp(high, shift);
  const double units_low = std::ldexp(low, shift);
  const double units_error = std::ldexp(error, shift) + 0x1p-53;
  const double whole = nearest_whole_below_2_to_52(units);
  const double fraction = (units - whole) + units_low;
  double rounded = whole;
  if (fraction - units_error > 0.5) {
    rounded = whole + 1;
  } else if (fraction + units_error < -0.5) {
    rounded = whole - 1;
  } else if (!(fraction - units_error > -0.5 && fraction + units_error < 0.5)) {
    return std::nullopt;
  }
  return std::ldexp(rounded, -1074);
}

}  // namespace arithmetic::detail
