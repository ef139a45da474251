// The slow path: y ln x and its exponential in fixed point, rounded where
// both ends of the error bound round alike.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <optional>

#include "arithmetic/fixed_point.hpp"
#include "arithmetic/power_stages.hpp"
#include "arithmetic/power_tables.hpp"

namespace arithmetic::detail {

namespace {

constexpr int kLimbBits = 32;

// The bits that a result's steps can lose (arithmetic/fixed_point.hpp): k
// ln 2 with |k| < 2^11 and ln m each within 2 units, their sum times y's
// mantissa, k' ln 2 taken off, e^r within 2 units relative: below 2^14
// units, 2^15 once the result is doubled into [1, 2), and 2^16 with a
// margin.
constexpr int kLostBits = 16;

}  // namespace

std::optional<double> accurate_power(double x, double y, int bits) {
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
  if (z_estimate > 710) return HUGE_VAL;
  if (z_estimate < -745.2) return 0.0;
  const int fraction_limbs = (bits + kLostBits + shift_loss + kLimbBits - 1) / kLimbBits;
  if (fraction_limbs > kLn2FractionLimbs) return std::nullopt;

  // ln 2 cut to the precision: within 2 units of the last limb, and 1 more.
  Fixed ln2 = fixed_zero(fraction_limbs);
  for (int limb = 0; limb < fraction_limbs; ++limb)
    ln2.limbs[limb] = kLn2Limbs[kLn2FractionLimbs - fraction_limbs + limb];
  const Fixed k_ln2 = times(ln2, static_cast<std::uint32_t>(std::abs(x_exponent)));
  const Fixed log_m = log_of(m, fraction_limbs);
  const Fixed log = x_exponent >= 0 ? log_m + k_ln2 : log_m - k_ln2;
  const Fixed z = scaled(log * fixed_from_double(y_mantissa, fraction_limbs), y_exponent);

  // z = k ln 2 + r, |r| <= ln 2 / 2 and a little: e^z = 2^k e^r.
  const double steps = std::nearbyint(nearest_double(z) / std::numbers::ln2);
  const auto k = static_cast<long>(steps);
  const Fixed steps_ln2 = times(ln2, static_cast<std::uint32_t>(std::labs(k)));
  const Fixed r = k >= 0 ? z - steps_ln2 : z + steps_ln2;
  Fixed power = exponential_of(r, fraction_limbs);
  long exponent = k;
  // power in [1/sqrt 2, sqrt 2) and a little: into [1, 2).
  if (power.limbs[fraction_limbs] == 0) {
    power = scaled(power, 1);
    --exponent;
  }
  if (exponent > 1023) return HUGE_VAL;
  // The bits after the point that the result keeps: 52, fewer below 2^-1022.
  const long kept = exponent >= -1022 ? 52 : 52 - (-1022 - exponent);
  if (kept < -1) return 0.0;
  Fixed error = fixed_zero(fraction_limbs);
  error.limbs[0] = 1;
  error = scaled(error, kLostBits + shift_loss);
  const std::uint64_t low = rounded_mantissa(power - error, static_cast<int>(kept));
  const std::uint64_t high = rounded_mantissa(power + error, static_cast<int>(kept));
  if (low != high) return std::nullopt;
  return std::ldexp(static_cast<double>(low), static_cast<int>(exponent - kept));
}

}  // namespace arithmetic::detail
