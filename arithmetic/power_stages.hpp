#pragma once
// The three stages of the power, each on its own, for the power itself and
// for the tests that drive every input through each. Each takes x > 0 and
// y finite and neither 0 nor such that the result is 1 by the special
// values, and gives |x|^y correctly rounded, or nothing where it cannot
// decide.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "arithmetic/double_double.hpp"
#include "arithmetic/fixed_point.hpp"

namespace arithmetic::detail {

// The result where it is a double or lies halfway between two; nothing
// where it is neither.
std::optional<double> exact_power(double x, double y);

// Beyond these, e^z is beyond every double and every halfway point:
// e^710 > 2^1024, e^-745.2 < 2^-1075. Both paths stop there.
inline constexpr double kSurelyOverflows = 710;
inline constexpr double kSurelyUnderflows = -745.2;

// The fast path's logarithm and exponential, each within its bound,
// relative, as fast_power.cpp derives it: ln x for x > 0 finite, and e^z
// for |z| < 746 as value 2^exponent.
inline constexpr double kFastLogError = 0x1p-71;
inline constexpr double kFastExpError = 0x1p-77;
DoubleDouble fast_log(double x);
struct Scaled {
  DoubleDouble value;
  int exponent;
};
Scaled fast_exponential(const DoubleDouble& z);

// The fast path's value before its last rounding: value * 2^exponent, with
// a relative error below relative_error; or, where y ln x is far beyond the
// range of the doubles, only whether the result overflows.
struct Approximation {
  DoubleDouble value{};
  int exponent = 0;
  double relative_error = 0;
  bool overflows = false;
  bool underflows = false;
};
Approximation fast_approximation(double x, double y);
// Where Ziv's test decides it, the double nearest to that value.
std::optional<double> fast_power(double x, double y);

// The slow path's value before its last rounding, at a precision of at
// least `bits` bits: value 2^exponent, value in [1, 2), within error of
// x^y 2^-exponent, a power of two of at least budget units of value's last
// limb (accurate_power.cpp derives it); or whether the result surely
// overflows or underflows.
struct AccurateApproximation {
  Fixed value;
  std::int64_t exponent = 0;
  Fixed error;
  double budget = 0;
  bool overflows = false;
  bool underflows = false;
};
AccurateApproximation accurate_approximation(double x, double y, int bits);
// Where both ends of the approximation's bound round alike, the double
// nearest to x^y; accurate_power computes the approximation and decides.
std::optional<double> decided_by(const AccurateApproximation& approximation);
std::optional<double> accurate_power(double x, double y, int bits);
inline constexpr std::array<int, 4> kAccuratePrecisions = {128, 256, 512, 1024};
// The double nearest to the slow path's value at its finest precision,
// whether the bound decides the rounding or not.
double nearest_of_finest(double x, double y);

// |x|^y by the stages in turn: the exact stage, the fast path, the slow
// path at each of the precisions, and where none decides, the nearest of
// the finest. The power takes kAccuratePrecisions; a test takes fewer, to
// reach the last step.
double staged_power(double x, double y, std::span<const int> precisions);

}  // namespace arithmetic::detail
