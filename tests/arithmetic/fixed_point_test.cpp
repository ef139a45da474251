// The slow path's parts against MPFR, each as a share of the bound that
// arithmetic/fixed_point.hpp states for it, at every precision the slow path
// takes: ln 2, the logarithm, the exponential, and the products and shifts
// that cut. A bound stated below what these measure fails here.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "arithmetic/fixed_point.hpp"
#include "arithmetic/power_table_layout.hpp"
#include "arithmetic/power_tables.hpp"
#include "power_oracle.hpp"

namespace {

using arithmetic::detail::Fixed;

// The slow path's precisions, in fraction limbs: from its first precision
// with no guard bits to its last, and a few between.
const std::vector<int> kPrecisions = {4, 5, 6, 9, 17, 18, 33, 35, arithmetic::detail::kLn2FractionLimbs};
constexpr int kDrawsPerPrecision = 300;

// A number below 1 in magnitude whose fraction limbs are all drawn.
Fixed drawn_fraction(std::mt19937_64& random, int fraction_limbs) {
  Fixed value = arithmetic::detail::fixed_zero(fraction_limbs);
  for (int limb = 0; limb < fraction_limbs; ++limb) value.limbs[limb] = static_cast<std::uint32_t>(random());
  value.negative = (random() & 1U) != 0;
  return value;
}

// The largest share of a bound, reported and held below 1.
class LargestShare {
 public:
  explicit LargestShare(const char* what) : what_(what) {}
  ~LargestShare() { std::printf("%s: the largest error measured is %.6f of its bound\n", what_, largest_); }
  LargestShare(const LargestShare&) = delete;
  LargestShare& operator=(const LargestShare&) = delete;
  void add(double units, double bound, const std::string& where) {
    EXPECT_LT(units, bound) << what_ << " " << where << ": " << units << " units";
    largest_ = std::max(largest_, units / bound);
  }

 private:
  const char* what_;
  double largest_ = 0;
};

TEST(FixedPoint, LnTwoKeepsItsBoundAtEveryPrecision) {
  LargestShare computed("ln 2");
  LargestShare table("ln 2 of the table");
  for (int limbs = 1; limbs <= arithmetic::detail::kLn2FractionLimbs; ++limbs) {
    computed.add(power_testing::units_from_log_of_two(arithmetic::detail::log_of_two(limbs)),
                 arithmetic::detail::kLogOfTwoError, "at " + std::to_string(limbs) + " limbs");
    // The slow path's ln 2: the table's limbs, cut.
    Fixed cut = arithmetic::detail::fixed_zero(limbs);
    for (int limb = 0; limb < limbs; ++limb)
      cut.limbs[limb] = arithmetic::detail::kLn2Limbs[arithmetic::detail::kLn2FractionLimbs - limbs + limb];
    table.add(power_testing::units_from_log_of_two(cut), arithmetic::detail::kLogOfTwoError,
              "at " + std::to_string(limbs) + " limbs");
  }
}

TEST(FixedPoint, TheLogarithmKeepsItsBound) {
  LargestShare share("ln m");
  std::mt19937_64 random(20270104);
  for (const int limbs : kPrecisions) {
    for (int i = 0; i < kDrawsPerPrecision; ++i) {
      // m in [1/2, 2), its bits uniform, and the edges of [1/sqrt 2, sqrt 2).
      double m = 0.5 + static_cast<double>(random() >> 11) * 0x1p-53 * 1.5;
      if (i == 0) m = 0.7071067811865475;
      if (i == 1) m = 1.4142135623730949;
      if (i == 2) m = 1 + 0x1p-52;
      share.add(power_testing::units_from_log(arithmetic::detail::log_of(m, limbs), m), arithmetic::detail::kLogError,
                "of " + std::to_string(m) + " at " + std::to_string(limbs) + " limbs");
    }
  }
}

TEST(FixedPoint, TheExponentialKeepsItsBound) {
  LargestShare share("e^r");
  std::mt19937_64 random(20270104);
  for (const int limbs : kPrecisions) {
    for (int i = 0; i < kDrawsPerPrecision; ++i) {
      Fixed r = drawn_fraction(random, limbs);
      // |r| <= 0.75: the top limb's top bits below 0.75's.
      r.limbs[limbs - 1] %= 0xc0000000U;
      share.add(power_testing::units_from_exponential(arithmetic::detail::exponential_of(r, limbs), r),
                arithmetic::detail::kExpError, "at " + std::to_string(limbs) + " limbs");
    }
  }
}

TEST(FixedPoint, ProductsAndRightShiftsCutBelowAUnit) {
  LargestShare product("a product");
  LargestShare shift("a right shift");
  std::mt19937_64 random(20270104);
  for (const int limbs : kPrecisions) {
    for (int i = 0; i < kDrawsPerPrecision; ++i) {
      const Fixed a = drawn_fraction(random, limbs);
      const Fixed b = drawn_fraction(random, limbs);
      product.add(power_testing::units_from_product(a * b, a, b), arithmetic::detail::kTruncationError,
                  "at " + std::to_string(limbs) + " limbs");
      const int bits = -1 - static_cast<int>(random() % 70);
      shift.add(power_testing::units_from_shift(arithmetic::detail::scaled(a, bits), a, bits),
                arithmetic::detail::kTruncationError, "by " + std::to_string(bits) + " bits");
    }
  }
}

}  // namespace
