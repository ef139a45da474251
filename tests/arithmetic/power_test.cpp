// The power against MPFR: the named cases with the special values, the
// fixed and the worst cases, a quick share of each family, every pair
// through each stage alone, and the fast and the slow path's errors against
// their bounds. The long check (power_long_check.cpp) runs the families at
// length; fixed_point_test.cpp measures the slow path's parts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <ostream>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "arithmetic/power.hpp"
#include "arithmetic/power_stages.hpp"
#include "expectations.hpp"
#include "power_cases.hpp"
#include "power_families.hpp"
#include "power_named_cases.hpp"
#include "power_oracle.hpp"

namespace power_testing {

// A failing row shows its name and its pair.
void PrintTo(const NamedCase& row, std::ostream* out) {
  *out << row.name << ": " << shown(row.x) << " to " << shown(row.y);
}
void PrintTo(const Family& family, std::ostream* out) { *out << "the family of " << family.name; }

}  // namespace power_testing

namespace {

using power_testing::bits_of;
using power_testing::shown;

// The NaN of an invalid operation on this processor, made at run time.
double processors_nan() {
  volatile double zero = 0;
  return zero / zero;
}

class PowerTest : public ::testing::Test {
 protected:
  void SetUp() override { power_testing::use_the_doubles_range(); }
};

class NamedPower : public PowerTest, public ::testing::WithParamInterface<power_testing::NamedCase> {};

TEST_P(NamedPower, IsCorrectlyRounded) {
  const power_testing::NamedCase& row = GetParam();
  const double power = arithmetic::power(row.x, row.y);
  if (row.expected && std::isnan(*row.expected)) {
    ASSERT_TRUE(std::isnan(power)) << shown(power);
    // A negative base's NaN is the processor's; a NaN operand's is a NaN.
    if (!std::isnan(row.x) && !std::isnan(row.y)) {
      EXPECT_EQ(std::signbit(power), std::signbit(processors_nan()));
    }
    return;
  }
  if (row.expected) {
    EXPECT_EQ(bits_of(power), bits_of(*row.expected)) << shown(power) << " instead of " << shown(*row.expected);
  }
  EXPECT_EQ(bits_of(power), bits_of(power_testing::correctly_rounded_power(row.x, row.y)))
      << shown(power) << " where MPFR gives " << shown(power_testing::correctly_rounded_power(row.x, row.y));
}

INSTANTIATE_TEST_SUITE_P(Cases, NamedPower, ::testing::ValuesIn(power_testing::named_cases()),
                         testing_support::NamedByRow());

// The stages take |x| > 0, not 1, and y neither 0 nor infinite; the power
// gives the special values itself.
bool staged(double x, double y) {
  const double magnitude = std::fabs(x);
  return magnitude != 0 && magnitude != 1 && std::isfinite(magnitude) && std::isfinite(y) && y != 0;
}

// Each stage alone decides as MPFR does where it decides: the exact stage
// every result of at most 54 bits and nothing else, the fast path within its
// bound, the slow path at each precision within its budget, and every pair
// whose result is not exact at 1024 bits. The stages together, without the
// slow path's precisions, reach the nearest of the finest. Returns the
// largest share of the slow path's budget that the pair's errors take.
double expect_each_stage_agrees(double signed_x, double y, double expected) {
  const double x = std::fabs(signed_x);
  const double magnitude = std::fabs(expected);
  const std::string pair = shown(signed_x) + " to " + shown(y);
  const std::optional<double> exact = arithmetic::detail::exact_power(x, y);
  if (exact) {
    EXPECT_EQ(bits_of(*exact), bits_of(magnitude)) << pair << ": the exact stage";
  } else {
    EXPECT_FALSE(power_testing::has_at_most_54_bits(x, y)) << pair << " is exact, and the exact stage missed it";
  }
  if (const std::optional<double> fast = arithmetic::detail::fast_power(x, y)) {
    EXPECT_EQ(bits_of(*fast), bits_of(magnitude)) << pair << ": the fast path";
  }
  double largest_share = 0;
  for (const int bits : arithmetic::detail::kAccuratePrecisions) {
    const arithmetic::detail::AccurateApproximation approximation =
        arithmetic::detail::accurate_approximation(x, y, bits);
    if (!approximation.overflows && !approximation.underflows) {
      const double share =
          power_testing::units_from_power(approximation.value, approximation.exponent, x, y) / approximation.budget;
      EXPECT_LT(share, 1) << pair << ": the slow path's error at " << bits << " bits";
      largest_share = std::max(largest_share, share);
    }
    const std::optional<double> accurate = arithmetic::detail::decided_by(approximation);
    if (accurate) {
      EXPECT_EQ(bits_of(*accurate), bits_of(magnitude)) << pair << ": the slow path at " << bits << " bits";
    } else if (bits == arithmetic::detail::kAccuratePrecisions.back()) {
      EXPECT_TRUE(exact) << pair << ": undecided at " << bits << " bits";
    }
  }
  EXPECT_EQ(bits_of(arithmetic::detail::staged_power(x, y, {})), bits_of(magnitude))
      << pair << ": the stages without the slow path's precisions";
  return largest_share;
}

// The fixed cases that every build checks (power_fixed_cases), and the
// worst cases among them: each result is MPFR's, and each pair goes through
// each stage alone.
class CaseFile : public PowerTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CaseFile, HoldsMPFRsResults) {
  const std::optional<std::vector<power_testing::Case>> cases = power_testing::read_cases(GetParam());
  ASSERT_TRUE(cases) << "cannot read " << GetParam();
  ASSERT_FALSE(cases->empty());
  int wrong = 0;
  for (const power_testing::Case& item : *cases) {
    const double oracle = power_testing::correctly_rounded_power(item.x, item.y);
    if (power_testing::same_result(oracle, item.expected)) continue;
    if (++wrong <= 5) {
      ADD_FAILURE() << GetParam() << ":" << item.line << ": " << shown(item.x) << " to " << shown(item.y)
                    << ": the file has " << shown(item.expected) << ", MPFR " << shown(oracle);
    }
  }
  EXPECT_EQ(wrong, 0) << "the cases are written by power_long_check --write-cases or --write-worst-cases";
}

TEST_P(CaseFile, EachStageAloneAgrees) {
  const std::optional<std::vector<power_testing::Case>> cases = power_testing::read_cases(GetParam());
  ASSERT_TRUE(cases) << "cannot read " << GetParam();
  double largest_share = 0;
  for (const power_testing::Case& item : *cases) {
    // A negative base to a fraction is the processor's NaN, not |x|^y.
    if (!staged(item.x, item.y) || std::isnan(item.expected)) continue;
    largest_share = std::max(largest_share, expect_each_stage_agrees(item.x, item.y, item.expected));
  }
  RecordProperty("largest_share_of_the_budget", std::to_string(largest_share));
}

INSTANTIATE_TEST_SUITE_P(Power, CaseFile, ::testing::Values(POWER_CASES, POWER_WORST_CASES),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return info.index == 0 ? std::string("FixedCases") : std::string("WorstCases");
                         });

// A quick share of each family: the long check draws 10^8.
constexpr int kPairsPerFamily = 20'000;
constexpr std::uint64_t kSeed = 20270101;

class FamilyPower : public PowerTest, public ::testing::WithParamInterface<power_testing::Family> {
 protected:
  std::vector<std::pair<double, double>> pairs(int count) const {
    std::mt19937_64 random(kSeed);
    std::vector<std::pair<double, double>> drawn;
    drawn.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) drawn.push_back(GetParam().draw(random));
    return drawn;
  }
  // The pairs that the stages take, with |x|.
  std::vector<std::pair<double, double>> staged_pairs(int count) const {
    std::vector<std::pair<double, double>> staged_ones;
    for (const auto& [x, y] : pairs(count)) {
      if (staged(x, y)) staged_ones.emplace_back(std::fabs(x), y);
    }
    return staged_ones;
  }
};

TEST_P(FamilyPower, IsCorrectlyRounded) {
  int wrong = 0;
  for (const auto& [x, y] : pairs(kPairsPerFamily)) {
    const double power = arithmetic::power(x, y);
    const double oracle = power_testing::correctly_rounded_power(x, y);
    if (bits_of(power) == bits_of(oracle)) continue;
    if (++wrong <= 5)
      ADD_FAILURE() << shown(x) << " to " << shown(y) << ": " << shown(power) << ", MPFR " << shown(oracle);
  }
  EXPECT_EQ(wrong, 0);
}

// Every pair through each stage alone (expect_each_stage_agrees).
TEST_P(FamilyPower, EachStageAloneAgrees) {
  constexpr int kPairs = 300;
  double largest_share = 0;
  for (const auto& [x, y] : staged_pairs(kPairs)) {
    largest_share =
        std::max(largest_share, expect_each_stage_agrees(x, y, power_testing::correctly_rounded_power(x, y)));
  }
  RecordProperty("largest_share_of_the_budget", std::to_string(largest_share));
}

// The exact stage decides every pair whose result has at most 54 bits, and
// nothing else, as MPFR does.
TEST_P(FamilyPower, TheExactStageFindsEveryExactResult) {
  constexpr int kPairs = 2'000;
  for (const auto& [x, y] : staged_pairs(kPairs)) {
    const std::optional<double> exact = arithmetic::detail::exact_power(x, y);
    if (exact) {
      EXPECT_EQ(bits_of(*exact), bits_of(power_testing::correctly_rounded_power(x, y)))
          << shown(x) << " to " << shown(y);
    } else {
      EXPECT_FALSE(power_testing::has_at_most_54_bits(x, y)) << shown(x) << " to " << shown(y) << " is exact";
    }
  }
}

// The fast path's value before its rounding lies within its stated bound,
// and so do its logarithm and its exponential, each within its own: the
// largest error measured, as a share of the bound, is below 1.
TEST_P(FamilyPower, TheFastPathKeepsItsErrorBounds) {
  constexpr int kPairs = 5'000;
  double largest_share = 0;
  double largest_log_share = 0;
  double largest_exponential_share = 0;
  for (const auto& [x, y] : staged_pairs(kPairs)) {
    const std::string pair = shown(x) + " to " + shown(y);
    const arithmetic::detail::DoubleDouble log = arithmetic::detail::fast_log(x);
    const double log_share = power_testing::log_relative_error(log, x) / arithmetic::detail::kFastLogError;
    EXPECT_LT(log_share, 1) << pair << ": the logarithm";
    largest_log_share = std::max(largest_log_share, log_share);
    const arithmetic::detail::Approximation approximation = arithmetic::detail::fast_approximation(x, y);
    if (approximation.overflows || approximation.underflows) continue;
    const double share =
        power_testing::relative_error(approximation.value.hi, approximation.value.lo, approximation.exponent, x, y) /
        approximation.relative_error;
    EXPECT_LT(share, 1) << pair;
    largest_share = std::max(largest_share, share);
    // e^z for the z of the pair, from y's product with the logarithm.
    const arithmetic::detail::DoubleDouble product = arithmetic::detail::two_product(y, log.hi);
    const arithmetic::detail::DoubleDouble z = arithmetic::detail::fast_two_sum(product.hi, product.lo + y * log.lo);
    const arithmetic::detail::Scaled exponential = arithmetic::detail::fast_exponential(z);
    const double exponential_share =
        power_testing::exponential_relative_error(exponential.value, exponential.exponent, z) /
        arithmetic::detail::kFastExpError;
    EXPECT_LT(exponential_share, 1) << pair << ": the exponential";
    largest_exponential_share = std::max(largest_exponential_share, exponential_share);
  }
  RecordProperty("largest_share_of_the_bound", std::to_string(largest_share));
  std::printf(
      "%s: the largest errors measured are %.3g of the bound, %.3g of the logarithm's, %.3g of the "
      "exponential's\n",
      std::string(GetParam().name).c_str(), largest_share, largest_log_share, largest_exponential_share);
}

INSTANTIATE_TEST_SUITE_P(Families, FamilyPower, ::testing::ValuesIn(power_testing::families()),
                         testing_support::NamedByRow());

}  // namespace
