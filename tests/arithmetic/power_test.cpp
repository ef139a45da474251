// The power against MPFR: named cases, the special values, a quick share of
// each family, every input through each stage alone, and the fast path's
// error against its stated bound. The long check (power_long_check.cpp)
// runs the families at length.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "arithmetic/power.hpp"
#include "arithmetic/power_stages.hpp"
#include "expectations.hpp"
#include "power_cases.hpp"
#include "power_families.hpp"
#include "power_oracle.hpp"

namespace {

using power_testing::bits_of;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kLargest = std::numeric_limits<double>::max();

// The NaN of an invalid operation on this processor, made at run time.
double processors_nan() {
  volatile double zero = 0;
  return zero / zero;
}

class PowerTest : public ::testing::Test {
 protected:
  void SetUp() override { power_testing::use_the_doubles_range(); }
};

std::string shown(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%a", value);
  return text;
}

// A case, and its result as the rules give it; where expected is a NaN, it
// is the processor's NaN, sign included.
struct NamedCase {
  const char* name;
  double x;
  double y;
  double expected;
};

const NamedCase kNamedCases[] = {
    // Exact ties, which glibc's pow rounds to the odd neighbour.
    {"a 27-bit number squared is a tie", 1002012.9921875, 2, 1004030036512.546875},
    {"58 to the 11th is a tie", 58, 11, 24986644000165535744.0},
    {"40 to the 23rd is a tie", 40, 23, 7036874417766399409704189641294348288.0},
    // Where MinGW-w64's pow is far off.
    {"1.5 to the 100th", 1.5, 100, 406561177535215232.0},
    {"10 to the 308th", 10, 308, 1e308},
    {"the smallest subnormal", 2, -1074, 0x1p-1074},
    {"half the smallest subnormal is a tie to 0", 2, -1075, 0},
    {"a negative half of it is a tie to minus zero", -0.5, 1075, -0.0},
    {"the largest double to the first", kLargest, 1, kLargest},
    {"the largest square below the largest double", 0x1.fffffffffffffp+511, 2, 0x1.ffffffffffffep+1023},
    {"2 to the 1024th overflows", 2, 1024, kInfinity},
    // 2^(1024 - 2^-43) = 2^1024 (1 - 2^-43 ln 2 + ...), 709.78 units of 2^971 below 2^1024.
    {"just below 2 to the 1024th", 2, 0x1.fffffffffffffp+9, 0x1.ffffffffffd3ap+1023},
    {"minus 2 to the 1025th overflows negative", -2, 1025, -kInfinity},
    {"1 minus 2^-53 to the minus 1st rounds up", 1 - 0x1p-53, -1, 1 + 0x1p-52},
    {"a square root", 2, 0.5, 0x1.6a09e667f3bcdp+0},
    {"an exact root", 9, 1.5, 27},
    {"a negative base to a whole power", -2, 3, -8},
    {"a negative base to an even power", -3, 2, 9},
    {"a subnormal base", 0x1p-1070, 0.5, 0x1p-535},
    // The special values of C99's Annex F.
    {"any number to the 0th", 7, 0, 1},
    {"NaN to the 0th", kNaN, 0, 1},
    {"1 to a NaN", 1, kNaN, 1},
    {"1 to infinity", 1, kInfinity, 1},
    {"minus 1 to infinity", -1, kInfinity, 1},
    {"minus 1 to minus infinity", -1, -kInfinity, 1},
    {"plus zero to a negative odd number", 0.0, -3, kInfinity},
    {"minus zero to a negative odd number", -0.0, -3, -kInfinity},
    {"minus zero to a negative even number", -0.0, -2, kInfinity},
    {"minus zero to a negative fraction", -0.0, -0.5, kInfinity},
    {"minus zero to minus infinity", -0.0, -kInfinity, kInfinity},
    {"plus zero to a positive odd number", 0.0, 3, 0.0},
    {"minus zero to a positive odd number", -0.0, 3, -0.0},
    {"minus zero to a positive even number", -0.0, 2, 0.0},
    {"minus zero to a positive fraction", -0.0, 0.5, 0.0},
    {"below 1 to infinity", 0.5, kInfinity, 0.0},
    {"above 1 to infinity", 2, kInfinity, kInfinity},
    {"below 1 to minus infinity", -0.5, -kInfinity, kInfinity},
    {"above 1 to minus infinity", -2, -kInfinity, 0.0},
    {"minus infinity to a negative odd number", -kInfinity, -3, -0.0},
    {"minus infinity to a negative even number", -kInfinity, -2, 0.0},
    {"minus infinity to a positive odd number", -kInfinity, 3, -kInfinity},
    {"minus infinity to a positive fraction", -kInfinity, 0.5, kInfinity},
    {"plus infinity to a negative number", kInfinity, -1, 0.0},
    {"plus infinity to a positive number", kInfinity, 0.5, kInfinity},
    {"a negative base to a fraction", -2, 0.5, kNaN},
    {"a negative base to a third", -8, 1.0 / 3, kNaN},
    {"NaN to a power", kNaN, 1, kNaN},
    {"a number to a NaN", 2, kNaN, kNaN},
};

class NamedPower : public PowerTest, public ::testing::WithParamInterface<NamedCase> {};

TEST_P(NamedPower, IsCorrectlyRounded) {
  const NamedCase& row = GetParam();
  const double power = arithmetic::power(row.x, row.y);
  if (std::isnan(row.expected)) {
    ASSERT_TRUE(std::isnan(power)) << shown(power);
    // A negative base's NaN is the processor's; a NaN operand's is a NaN.
    if (!std::isnan(row.x) && !std::isnan(row.y)) {
      EXPECT_EQ(std::signbit(power), std::signbit(processors_nan()));
    }
    return;
  }
  EXPECT_EQ(bits_of(power), bits_of(row.expected)) << shown(power) << " instead of " << shown(row.expected);
  EXPECT_EQ(bits_of(power), bits_of(power_testing::correctly_rounded_power(row.x, row.y)))
      << "MPFR gives " << shown(power_testing::correctly_rounded_power(row.x, row.y));
}

INSTANTIATE_TEST_SUITE_P(Cases, NamedPower, ::testing::ValuesIn(kNamedCases), testing_support::NamedByRow());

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
  // The pairs that the stages take: the special values leave out 0 and 1.
  std::vector<std::pair<double, double>> staged_pairs(int count) const {
    std::vector<std::pair<double, double>> staged;
    for (const auto& [x, y] : pairs(count)) {
      if (x > 0 && x != 1 && y != 0) staged.emplace_back(x, y);
    }
    return staged;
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

// Every pair through the slow path alone, at each precision: where it
// decides, it decides as MPFR does; at 1024 bits it decides every pair
// whose result is neither a double nor halfway between two.
TEST_P(FamilyPower, TheSlowPathAloneAgrees) {
  constexpr int kPairs = 300;
  for (const auto& [x, y] : staged_pairs(kPairs)) {
    const double oracle = power_testing::correctly_rounded_power(x, y);
    for (const int bits : arithmetic::detail::kAccuratePrecisions) {
      const std::optional<double> power = arithmetic::detail::accurate_power(x, y, bits);
      if (power) {
        EXPECT_EQ(bits_of(*power), bits_of(oracle)) << shown(x) << " to " << shown(y) << " at " << bits << " bits";
      } else if (bits == 1024) {
        EXPECT_TRUE(power_testing::has_at_most_54_bits(x, y)) << shown(x) << " to " << shown(y) << " undecided";
      }
    }
  }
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

// The fast path's value before its rounding lies within its stated bound:
// the largest error measured, as a share of the bound, is below 1.
TEST_P(FamilyPower, TheFastPathKeepsItsErrorBound) {
  constexpr int kPairs = 5'000;
  double largest_share = 0;
  for (const auto& [x, y] : staged_pairs(kPairs)) {
    const arithmetic::detail::Approximation approximation = arithmetic::detail::fast_approximation(x, y);
    if (approximation.overflows || approximation.underflows) continue;
    const double error =
        power_testing::relative_error(approximation.value.hi, approximation.value.lo, approximation.exponent, x, y);
    const double share = error / approximation.relative_error;
    largest_share = std::max(largest_share, share);
    EXPECT_LT(share, 1) << shown(x) << " to " << shown(y);
  }
  RecordProperty("largest_share_of_the_bound", std::to_string(largest_share));
  std::printf("%s: the largest error measured is %.3g of the bound\n", std::string(GetParam().name).c_str(),
              largest_share);
}

// The fixed cases, whose checksum every build computes (power_checksum):
// their checksum is that of MPFR's results, and each result is MPFR's.
TEST_F(PowerTest, TheFixedCasesChecksumIsMPFRs) {
  const std::optional<power_testing::Cases> cases = power_testing::read_cases(POWER_CASES);
  ASSERT_TRUE(cases) << "cannot read " << POWER_CASES;
  power_testing::Checksum checksum;
  int wrong = 0;
  for (const auto& [x, y] : cases->pairs) {
    const double oracle = power_testing::correctly_rounded_power(x, y);
    checksum.add(oracle);
    if (bits_of(arithmetic::power(x, y)) != bits_of(oracle)) ++wrong;
  }
  EXPECT_EQ(power_testing::hexadecimal(checksum.value()), power_testing::hexadecimal(cases->checksum))
      << "write the cases anew with: power_long_check --write-cases " << POWER_CASES;
  EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Families, FamilyPower, ::testing::ValuesIn(power_testing::families()),
                         testing_support::NamedByRow());

}  // namespace
