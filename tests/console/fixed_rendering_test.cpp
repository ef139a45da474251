// Numbers as text: fixed notation from the exact binary value, decimal and
// hexadecimal whole numbers.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "console/fixed_rendering.hpp"

namespace {

using console::kMaxFixedLength;

std::string fixed(double value, int precision) {
  char text[kMaxFixedLength];
  return std::string(text, console::render_fixed(value, precision, text));
}

const double kInfinity = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct FixedCase {
  double value;
  int precision;
  const char* expected;
};

const FixedCase kFixedCases[] = {
    {49.75, 2, "49.75"},
    {0, 2, "0.00"},
    {-49.75, 2, "-49.75"},
    {99999.995, 2, "99999.99"},  // its double lies below the tie
    {1234567.5, 2, "1234567.50"},
    {1e20, 2, "100000000000000000000.00"},
    {-0.0, 2, "-0.00"},
    {-0.001, 2, "-0.00"},
    {0.125, 2, "0.12"},
    {0.375, 2, "0.38"},
    {10.125, 2, "10.12"},
    {1.005, 2, "1.00"},
    {2.675, 2, "2.67"},
    {0.005, 2, "0.01"},
    {0.025, 2, "0.03"},
    {9.95, 2, "9.95"},
    {74.625, 2, "74.62"},
    {223.875, 2, "223.88"},
    {kInfinity, 2, "Infinity"},
    {-kInfinity, 2, "-Infinity"},
    {kNaN, 2, "NaN"},
    {-kNaN, 2, "-NaN"},
    {5, 6, "5.000000"},
    {0.1 + 0.2, 6, "0.300000"},
    {2.0 / 3.0, 6, "0.666667"},
    {-2.5, 6, "-2.500000"},
    {1e-7, 6, "0.000000"},
    {-1e-7, 6, "-0.000000"},
    {0.0000005, 6, "0.000000"},  // just below the tie as a double
    {0.0000015, 6, "0.000002"},
    {1e20, 6, "100000000000000000000.000000"},
    {1e23, 6, "99999999999999991611392.000000"},
    {std::numeric_limits<double>::denorm_min(), 6, "0.000000"},
    {-std::numeric_limits<double>::denorm_min(), 2, "-0.00"},
    {std::numeric_limits<double>::max(), 0,
     "17976931348623157081452742373170435679807056752584499659891747680315726078002853876058955863276687817154045895"
     "35143824642343213268894641827684675467035375169860499105765512820762454900903893289440758685084551339423045832"
     "36903222948165808559332123348274797826204144723168738177180919299881250404026184124858368"},
    {2.5, 0, "2"},
    {3.5, 0, "4"},
    {0.5, 19, "0.5000000000000000000"},
    {1.0 / 3.0, 19, "0.3333333333333333148"},
};

TEST(FixedRendering, Cases) {
  for (const FixedCase& test : kFixedCases) {
    SCOPED_TRACE(test.expected);
    EXPECT_EQ(fixed(test.value, test.precision), test.expected);
  }
}

// The C library's %.*f also rounds the exact value to even: the digits of
// every finite double must agree, at the two precisions in use and a few more.
TEST(FixedRendering, AgreesWithPrintfOnRandomDoubles) {
  std::mt19937_64 random(1);
  std::uniform_int_distribution<int> small_exponent(-30, 40);
  char expected[kMaxFixedLength + 8];
  for (int i = 0; i < 300'000; ++i) {
    // Half of the values from every bit pattern, half of ordinary size.
    double value = std::bit_cast<double>(random());
    if (i % 2 == 0) value = std::ldexp(static_cast<double>(random() >> 11), small_exponent(random) - 53);
    if (!std::isfinite(value)) continue;
    for (int precision : {2, 6, 0, 1, 19}) {
      std::snprintf(expected, sizeof expected, "%.*f", precision, value);
      ASSERT_EQ(fixed(value, precision), expected) << std::hexfloat << value;
    }
  }
}

// The longest texts: the buffer is sized for the largest double at the
// largest precision, and the smallest subnormal shows all its decimals there.
TEST(FixedRendering, LongestTextsAtTheLargestPrecision) {
  const double extremes[] = {std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::denorm_min(), 1.0 / 3.0};
  for (double value : extremes) {
    SCOPED_TRACE(value);
    char expected[kMaxFixedLength + 1];
    ASSERT_EQ(std::snprintf(expected, sizeof expected, "%.*f", console::kMaxFixedPrecision, value),
              static_cast<int>(fixed(value, console::kMaxFixedPrecision).size()));
    EXPECT_EQ(fixed(value, console::kMaxFixedPrecision), expected);
  }
  EXPECT_EQ(fixed(-std::numeric_limits<double>::max(), console::kMaxFixedPrecision).size(), kMaxFixedLength);
  EXPECT_EQ(fixed(std::numeric_limits<double>::denorm_min(), console::kMaxFixedPrecision).back(), '5');
}

TEST(WholeNumberRendering, DecimalAndHexadecimal) {
  struct WholeCase {
    std::int32_t value;
    const char* decimal;
    const char* hexadecimal;
  };
  const WholeCase cases[] = {
      {0, "0", "0"},          {-5, "-5", "fffffffb"},
      {10, "10", "a"},        {255, "255", "ff"},
      {4096, "4096", "1000"}, {2147483647, "2147483647", "7fffffff"},
      {-1, "-1", "ffffffff"}, {std::numeric_limits<std::int32_t>::min(), "-2147483648", "80000000"},
  };
  for (const WholeCase& test : cases) {
    SCOPED_TRACE(test.decimal);
    char text[console::kMaxDecimalLength];
    EXPECT_EQ(std::string(text, console::render_decimal(test.value, text)), test.decimal);
    EXPECT_EQ(std::string(text, console::render_hexadecimal_digits(test.value, text)), test.hexadecimal);
  }
}

}  // namespace
