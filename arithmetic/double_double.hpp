#pragma once
// Unevaluated sums of two doubles and the operations on them that are exact:
// the building blocks of the power's fast path. Each relies on every double
// operation rounding once, to nearest: no contraction into fused
// multiply-adds (the build's -ffp-contract=off) and no x87 extended
// precision (SSE2 on 32-bit x86). The exact product uses the target's fused
// multiply-add where the target has one in hardware (FP_FAST_FMA), which is
// quicker, and Dekker's splitting elsewhere; both give the same bits.

#include <cmath>

#include "arithmetic/strict_double.hpp"

namespace arithmetic::detail {

// hi + lo, where hi is the sum rounded and lo what the rounding left out.
struct DoubleDouble {
  double hi;
  double lo;
};

// a + b exactly, for any a and b (Knuth).
inline DoubleDouble two_sum(double a, double b) {
  const double sum = a + b;
  const double b_part = sum - a;
  return {sum, (a - (sum - b_part)) + (b - b_part)};
}

// a + b exactly, where a is zero or |a| >= |b| (Dekker).
inline DoubleDouble fast_two_sum(double a, double b) {
  const double sum = a + b;
  return {sum, b - (sum - a)};
}

// a * b exactly, for |a| and |b| below 2^995, whose splitting would
// overflow, and products that do not underflow.
inline DoubleDouble two_product(double a, double b) {
  const double product = a * b;
#if defined(FP_FAST_FMA)
  return {product, std::fma(a, b, -product)};
#else
  // Each factor split into two halves of 26 bits, whose products are exact.
  constexpr double kSplitter = 134217729.0;  // 2^27 + 1
  const double a_scaled = kSplitter * a;
  const double a_high = a_scaled - (a_scaled - a);
  const double a_low = a - a_high;
  const double b_scaled = kSplitter * b;
  const double b_high = b_scaled - (b_scaled - b);
  const double b_low = b - b_high;
  return {product, ((a_high * b_high - product) + a_high * b_low + a_low * b_high) + a_low * b_low};
#endif
}

}  // namespace arithmetic::detail
