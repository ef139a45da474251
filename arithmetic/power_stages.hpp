#pragma once
// The three stages of the power, each on its own, for the power itself and
// for the tests that drive every input through each. Each takes x > 0 and
// y finite and neither 0 nor such that the result is 1 by the special
// values, and gives |x|^y correctly rounded, or nothing where it cannot
// decide.

#include <optional>

#include "arithmetic/double_double.hpp"

namespace arithmetic::detail {

// The result where it is a double or lies halfway between two; nothing
// where it is neither.
std::optional<double> exact_power(double x, double y);

// The fast path's value before its last rounding: value * 2^exponent, with
// a relative error below relative_error; or, where y ln x is far beyond the
// range of the doubles, only whether the result overflows.
struct Approximation {
  DoubleDouble value;
  int exponent = 0;
  double relative_error = 0;
  bool overflows = false;
  bool underflows = false;
};
Approximation fast_approximation(double x, double y);
// Where Ziv's test decides it, the double nearest to that value.
std::optional<double> fast_power(double x, double y);

// The slow path at the given precision (128, 256, 512 or 1024 bits).
std::optional<double> accurate_power(double x, double y, int bits);
inline constexpr int kAccuratePrecisions[] = {128, 256, 512, 1024};

}  // namespace arithmetic::detail
