// The slow path: y ln x and its exponential in fixed point, rounded where
// both ends of the error bound round alike.

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>

#include "arithmetic/fixed_point.hpp"
#include "arithmetic/power_stages.hpp"
#include "arithmetic/power_tables.hpp"

namespace arithmetic::detail {

namespace {

constexpr int kLimbBits = 32;
constexpr int kMantissaBits = 52;  // after the point of a double in [1, 2)

// The budget of the slow path: how far the value before its rounding may
// lie from x^y, in units u of its last limb times S = 2^max(0, e), where y
// = y_m 2^e with y_m in [1/2, 1). Write x = m 2^k, m in [1/sqrt 2, sqrt 2),
// and let L2 = ln 2 - d and Lm = ln m - c be their values in fixed point,
// |d| < kLogOfTwoError u, |c| < kLogError u.
//   z = (Lm + k L2) y_m, cut (p, below u), then times 2^e: exact to the
//   left, cut once more to the right (s, below u, where e < 0). So
//   z = y ln x - y c - y k d - 2^e p - s.
//   r = z - k' L2, exact, with k' the whole number nearest to z / ln 2 as
//   the doubles see it, so that |y ln x - k' ln 2| <= ln 2 / 2 and a
//   little. Its error is -y c - (y k - k') d - 2^e p - s, and y k - k' =
//   ((y ln x - k' ln 2) - y ln m) / ln 2, where |ln m| <= ln 2 / 2: so
//   |y k - k'| <= (1 + |y|) / 2 and a little, below S and a little.
//   Since |y| < S, r is within S (kLogError + kReach kLn2Error + 1.5
//   kTruncationError) u: 2^e p + s is below S u for e >= 0 and below 1.5 u
//   for e < 0, where S = 1.
// e^r then differs from e^(y ln x - k' ln 2) by at most kGrowth times that,
// exponential_of adds kExpError u, and a value below 1 is doubled into
// [1, 2), which doubles both.
constexpr double kReach = 1 + 0x1p-30;                           // the little beyond ln 2 / 2 of the doubles' k'
constexpr double kGrowth = std::numbers::sqrt2 * (1 + 0x1p-30);  // e^|r|
constexpr double kReducedArgumentError = kLogError + kReach * kLogOfTwoError + 1.5 * kTruncationError;
constexpr double kBudget = 2 * (kGrowth * kReducedArgumentError + kExpError);
// The bits that the budget takes from the value: a whole number of bits, so
// that the error is one bit of the value.
constexpr int kLostBits = static_cast<int>(std::bit_width(static_cast<std::uint64_t>(kBudget)));
static_assert(kBudget <= std::uint64_t{1} << kLostBits && kBudget > std::uint64_t{1} << (kLostBits - 1),
              "kLostBits is the least number of bits that holds the budget");

// |y ln x| < 746 and |ln x| >= 2^-53 where x is not 1: |y| < 2^63, so a
// shift loses fewer than 64 bits, and ln 2 has the limbs for the finest
// precision.
constexpr int kLargestShiftLoss = 63;
static_assert((kAccuratePrecisions.back() + kLostBits + kLargestShiftLoss + kLimbBits - 1) / kLimbBits <=
              kLn2FractionLimbs);

}  // namespace

AccurateApproximation accurate_approximation(double x, double y, int bits) {
  AccurateApproximation approximation;
  int x_exponent = 0;
  double m = std::frexp(x, &x_exponent);  // x = m 2^x_exponent, m in [1/2, 1)
  if (m < 1 / std::numbers::sqrt2) {
    m *= 2;
    --x_exponent;
  }
  int y_exponent = 0;
  const double y_mantissa = std::frexp(y, &y_exponent);  // in [1/2, 1)
  // y ln x = (y_mantissa ln x) 2^y_exponent: a left shift loses as many bits.
  const int shift_loss = std::max(0, y_exponent);
  // Far beyond the doubles, as the fast path sees it too.
  const double z_estimate = y * (x_exponent * std::numbers::ln2 + std::log(m));
  if (!(z_estimate < kSurelyOverflows)) {
    approximation.overflows = true;
    return approximation;
  }
  if (!(z_estimate > kSurelyUnderflows)) {
    approximation.underflows = true;
    return approximation;
  }
  // Fewer limbs than the precision asks for would only leave more pairs
  // undecided; they never are.
  assert(shift_loss <= kLargestShiftLoss);
  const int fraction_limbs = std::min(kLn2FractionLimbs, (bits + kLostBits + shift_loss + kLimbBits - 1) / kLimbBits);

  Fixed ln2 = fixed_zero(fraction_limbs);
  for (int limb = 0; limb < fraction_limbs; ++limb)
    ln2.limbs[limb] = kLn2Limbs[kLn2FractionLimbs - fraction_limbs + limb];
  // |x_exponent| <= 1074 and |k| <= 746 / ln 2 + 1: factors of 32 bits.
  const Fixed k_ln2 = times(ln2, static_cast<std::uint32_t>(x_exponent < 0 ? -x_exponent : x_exponent));
  const Fixed log_m = log_of(m, fraction_limbs);
  const Fixed log = x_exponent >= 0 ? log_m + k_ln2 : log_m - k_ln2;
  const Fixed z = scaled(log * fixed_from_double(y_mantissa, fraction_limbs), y_exponent);

  // z = k ln 2 + r, |r| <= ln 2 / 2 and a little: e^z = 2^k e^r.
  const auto k = static_cast<std::int64_t>(std::nearbyint(nearest_double(z) / std::numbers::ln2));
  const Fixed steps_ln2 = times(ln2, static_cast<std::uint32_t>(k < 0 ? -k : k));
  const Fixed r = k >= 0 ? z - steps_ln2 : z + steps_ln2;
  Fixed power = exponential_of(r, fraction_limbs);
  std::int64_t exponent = k;
  // power in [1/sqrt 2, sqrt 2) and a little: into [1, 2).
  if (power.limbs[fraction_limbs] == 0) {
    power = scaled(power, 1);
    --exponent;
  }
  approximation.value = power;
  approximation.exponent = exponent;
  approximation.error = fixed_zero(fraction_limbs);
  approximation.error.limbs[0] = 1;
  approximation.error = scaled(approximation.error, kLostBits + shift_loss);
  approximation.budget = std::ldexp(kBudget, shift_loss);
  return approximation;
}

namespace {

// The double nearest to value 2^exponent, value in [1, 2): its mantissa,
// rounded to the bits that the result keeps, 52 after the point, fewer
// below 2^-1022.
double rounded(const Fixed& value, std::int64_t exponent) {
  if (exponent > 1023) return HUGE_VAL;
  const std::int64_t kept = exponent >= -1022 ? kMantissaBits : kMantissaBits - (-1022 - exponent);
  if (kept < -1) return 0.0;
  return std::ldexp(static_cast<double>(rounded_mantissa(value, static_cast<int>(kept))),
                    static_cast<int>(exponent - kept));
}

}  // namespace

std::optional<double> decided_by(const AccurateApproximation& approximation) {
  if (approximation.overflows) return HUGE_VAL;
  if (approximation.underflows) return 0.0;
  const double low = rounded(approximation.value - approximation.error, approximation.exponent);
  const double high = rounded(approximation.value + approximation.error, approximation.exponent);
  if (low != high) return std::nullopt;
  return low;
}

std::optional<double> accurate_power(double x, double y, int bits) {
  return decided_by(accurate_approximation(x, y, bits));
}

double nearest_of_finest(double x, double y) {
  const AccurateApproximation approximation = accurate_approximation(x, y, kAccuratePrecisions.back());
  if (approximation.overflows) return HUGE_VAL;
  if (approximation.underflows) return 0.0;
  return rounded(approximation.value, approximation.exponent);
}

}  // namespace arithmetic::detail
