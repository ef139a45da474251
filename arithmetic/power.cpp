// The power: its special values, then the three stages of power.hpp.

#include "arithmetic/power.hpp"

#include <cmath>
#include <optional>

#include "arithmetic/power_stages.hpp"

namespace arithmetic {

namespace {

constexpr double kBeyondOddWholeNumbers = 0x1p53;  // every double from here on is even

bool is_whole(double y) { return std::isfinite(y) && std::trunc(y) == y; }

bool is_odd_whole(double y) { return is_whole(y) && std::fabs(y) < kBeyondOddWholeNumbers && std::fmod(y, 2) != 0; }

// The processor's default NaN, from an invalid operation at run time, as
// the math libraries give it for a negative base.
double invalid(double x) {
  volatile double zero = x - x;
  return zero / zero;
}

// |x|^y for x > 0 finite, y finite and nonzero, x not 1.
double magnitude_power(double x, double y) { return detail::staged_power(x, y, detail::kAccuratePrecisions); }

}  // namespace

namespace detail {

double staged_power(double x, double y, std::span<const int> precisions) {
  if (const std::optional<double> exact = exact_power(x, y)) return *exact;
  if (const std::optional<double> fast = fast_power(x, y)) return *fast;
  for (const int bits : precisions) {
    if (const std::optional<double> accurate = accurate_power(x, y, bits)) return *accurate;
  }
  // No pair is known that comes here (power.hpp).
  return nearest_of_finest(x, y);
}

}  // namespace detail

double power(double base, double exponent) {
  const double x = base;
  const double y = exponent;
  if (y == 0 || x == 1) return 1;
  if (std::isnan(x) || std::isnan(y)) return x + y;
  const bool odd = is_odd_whole(y);
  if (std::isinf(y)) {
    const double magnitude = std::fabs(x);
    if (magnitude == 1) return 1;
    return (magnitude > 1) == (y > 0) ? HUGE_VAL : 0.0;
  }
  if (x == 0) {
    const double result = y < 0 ? HUGE_VAL : 0.0;
    return odd ? std::copysign(result, x) : result;
  }
  if (std::isinf(x)) {
    const double result = y < 0 ? 0.0 : HUGE_VAL;
    return odd && x < 0 ? -result : result;
  }
  if (x < 0) {
    if (!is_whole(y)) return invalid(x);
    const double magnitude = x == -1 ? 1 : magnitude_power(-x, y);
    return odd ? -magnitude : magnitude;
  }
  return magnitude_power(x, y);
}

}  // namespace arithmetic
