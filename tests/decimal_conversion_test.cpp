// Decimal text to double: correctly rounded for every input, in bounded memory.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <random>
#include <string>

#include "console/character_source.hpp"
#include "console/decimal_conversion.hpp"
#include "console/output_channel.hpp"
#include "console/reading_state.hpp"

namespace {

// Reads text (followed by a line end) with read_decimal_number.
double read_decimal(const std::string& text) {
  const std::string input = text + "\n";
  console::CharacterSource source{std::string_view(input)};
  std::string output;
  console::OutputChannel channel(output);
  console::ReadingState reading(source, channel);
  double value = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(reading.read_decimal_number(value)) << text;
  EXPECT_EQ(reading.held_back(), "\n") << text << " was not read whole";
  return value;
}

std::uint64_t bits(double value) { return std::bit_cast<std::uint64_t>(value); }

// The exact decimal expansion of a long double, which holds every halfway
// point between two doubles exactly.
std::string exactly(long double value) {
  char text[1200];
  std::snprintf(text, sizeof text, "%.1100Le", value);
  return text;
}

struct ConversionCase {
  std::string text;
  double expected;
};

const double kMaxDouble = std::numeric_limits<double>::max();
const double kMinSubnormal = std::numeric_limits<double>::denorm_min();
const double kMinNormal = std::numeric_limits<double>::min();
const double kInfinity = std::numeric_limits<double>::infinity();

const ConversionCase kCases[] = {
    {"0", 0.0},
    {"-0", -0.0},
    {"0.000", 0.0},
    {"99.99", 99.99},
    {"0.1", 0.1},
    {"9.95", 9.95},
    {"1e23", 1e23},
    {"8.98846567431158e307", 8.98846567431158e307},
    {"1.7976931348623157e308", kMaxDouble},
    // Below the halfway point to 2^1024 (1.79769313486231580793728971405303...e308).
    {"1.797693134862315807937289714053e308", kMaxDouble},
    {"2.2250738585072014e-308", kMinNormal},
    {"2.2250738585072011e-308", 2.2250738585072011e-308},  // the largest subnormal
    {"4.9406564584124654e-324", kMinSubnormal},
    {"2.4703282292062328e-324", kMinSubnormal},  // just above half the smallest subnormal
    {"2.4703282292062327e-324", 0.0},            // just below it
    // Inside the range of leading positions that reach the library, but rounding
    // out of the doubles: infinity or zero, with the number's sign.
    {"1.7976931348623159e308", kInfinity},
    {"-1.7976931348623159e308", -kInfinity},
    {"-2.4703282292062327e-324", -0.0},
    {"9.9999999999999999e308", kInfinity},
    {"-1e-324", -0.0},
    // Exact halfway points, written out in full: ties go to even.
    {exactly(static_cast<long double>(kMaxDouble) + std::ldexp(1.0L, 970)), kInfinity},
    {exactly(static_cast<long double>(kMinSubnormal) / 2), 0.0},
    {exactly(static_cast<long double>(kMinSubnormal) * 3 / 2), 2 * kMinSubnormal},
    {exactly(static_cast<long double>(kMinNormal) - static_cast<long double>(kMinSubnormal) / 2), kMinNormal},
    {"1e-400", 0.0},
    {"1e400", kInfinity},
    {"-1e400", -kInfinity},
    {"0." + std::string(1'000'000, '0') + "1e1000001", 1.0},
    {"1" + std::string(1000, '0') + "e-1000", 1.0},
    {"1e0000000000000000000000000000000000000001", 10.0},
    {"1e1000000000000000000000000000000000000000", kInfinity},
    {"1e-1000000000000000000000000000000000000000", 0.0},
    {"123456789012345678901234567890", 123456789012345678901234567890.0},
    // 2^53 + 1 is a tie between 2^53 and 2^53 + 2: to even, down.
    {"9007199254740993", 9007199254740992.0},
    // A digit far beyond the kept ones still decides the tie.
    {"9007199254740993" + std::string(2000, '0') + "1e-2001", 9007199254740994.0},
    {"9007199254740993." + std::string(2000, '0') + "1", 9007199254740994.0},
    {"9007199254740993." + std::string(2000, '0'), 9007199254740992.0},
};

TEST(DecimalConversion, Cases) {
  for (const ConversionCase& test : kCases) {
    SCOPED_TRACE(test.text.substr(0, 60));
    EXPECT_EQ(bits(read_decimal(test.text)), bits(test.expected));
  }
}

// The window keeps 800 significant digits; a digit beyond them only counts as
// "non-zero". A tie between two doubles has fewer digits than that, so a digit
// at positions 799 to 802 must still decide it: a 1 there lifts the value
// above the tie, and one unit less there (the tie's last digit lowered, then
// nines up to that position) puts it below.
TEST(DecimalConversion, TiesDecidedAtTheEdgeOfTheWindow) {
  struct Tie {
    const char* name;
    long double value;
    double below;
    double above;
  };
  const double one_ulp = std::ldexp(1.0, -52);
  const Tie ties[] = {
      {"1 + 2^-53, whose tie goes down to 1", 1.0L + std::ldexp(1.0L, -53), 1.0, 1.0 + one_ulp},
      {"1 + 3 * 2^-53, whose tie goes up", 1.0L + 3 * std::ldexp(1.0L, -53), 1.0 + one_ulp, 1.0 + 2 * one_ulp},
      {"3 * 2^-1075, whose tie goes up", 3 * std::ldexp(1.0L, -1075), kMinSubnormal, 2 * kMinSubnormal},
      {"5 * 2^-1075, whose tie goes down", 5 * std::ldexp(1.0L, -1075), 2 * kMinSubnormal, 3 * kMinSubnormal},
  };
  for (const Tie& tie : ties) {
    // "d.ddd...e-n": significant position p is character p, past the point.
    const std::string exact = exactly(tie.value);
    SCOPED_TRACE(tie.name);
    const double on_the_tie = bits(read_decimal(exact)) == bits(tie.below) ? tie.below : tie.above;
    EXPECT_EQ(bits(on_the_tie), bits(std::strtod(exact.c_str(), nullptr))) << "the tie itself goes to even";
    const std::size_t last_non_zero = exact.find_last_not_of('0', exact.find('e') - 1);
    for (std::size_t position : {799, 800, 801, 802}) {
      SCOPED_TRACE(::testing::Message() << "deciding digit at position " << position);
      ASSERT_LT(last_non_zero, position) << "the tie has too many digits for this test";
      std::string above = exact;
      above[position] = '1';
      std::string below = exact;
      --below[last_non_zero];
      std::fill(below.begin() + static_cast<std::ptrdiff_t>(last_non_zero) + 1,
                below.begin() + static_cast<std::ptrdiff_t>(position) + 1, '9');
      EXPECT_EQ(bits(read_decimal(above)), bits(tie.above));
      EXPECT_EQ(bits(read_decimal(below)), bits(tie.below));
      EXPECT_EQ(bits(read_decimal("-" + above)), bits(-tie.above));
      EXPECT_EQ(bits(read_decimal("-" + below)), bits(-tie.below));
    }
  }
}

// Random numbers in the reader's grammar, which strtod reads the same way.
TEST(DecimalConversion, AgreesWithStrtodOnRandomNumbers) {
  std::mt19937_64 random(20261222);
  std::uniform_int_distribution<int> digit(0, 9);
  std::uniform_int_distribution<int> length(1, 40);
  std::uniform_int_distribution<int> exponent(-360, 330);
  for (int i = 0; i < 200'000; ++i) {
    std::string text;
    if (random() % 2 == 0) text += '-';
    const int digits = length(random);
    const int point = static_cast<int>(random() % static_cast<unsigned>(digits + 1));
    for (int d = 0; d < digits; ++d) {
      if (d == point) text += '.';
      text += static_cast<char>('0' + digit(random));
    }
    if (random() % 4 != 0) {
      text += 'e';
      text += std::to_string(exponent(random));
    }
    SCOPED_TRACE(text);
    ASSERT_EQ(bits(read_decimal(text)), bits(std::strtod(text.c_str(), nullptr)));
  }
}

// Random doubles written with 17 significant digits and as exact halfway
// points between two neighbours, the hardest inputs for rounding.
TEST(DecimalConversion, RoundTripsAndTiesOfRandomDoubles) {
  std::mt19937_64 random(7);
  char text[1200];
  for (int i = 0; i < 20'000; ++i) {
    const double value = std::bit_cast<double>(random() & ~(std::uint64_t{1} << 63));
    if (!std::isfinite(value)) continue;
    std::snprintf(text, sizeof text, "%.17g", value);
    SCOPED_TRACE(text);
    ASSERT_EQ(bits(read_decimal(text)), bits(value));
    // The exact halfway point to the next double up, written out in full.
    const double next = std::nextafter(value, kInfinity);
    if (!std::isfinite(next)) continue;
    const std::string halfway = exactly((static_cast<long double>(value) + next) / 2);
    ASSERT_EQ(bits(read_decimal(halfway)), bits(std::strtod(halfway.c_str(), nullptr)));
    // A one in the 1101st decimal, far beyond the digits kept, tips it up.
    std::string above = halfway;
    above.insert(above.find('e'), "1");
    ASSERT_EQ(bits(read_decimal(above)), bits(next)) << above;
  }
}

// Outside test vectors: each line holds the expected bits and the text.
TEST(DecimalConversion, OutsideCorpus) {
  const std::filesystem::path folder = std::filesystem::path(TESTDATA_DIR) / "parse-number-fxx";
  if (!std::filesystem::is_directory(folder)) {
    // In CI the outside data must be there: a skip would pass unseen.
    const char* ci = std::getenv("CI");
    if (ci != nullptr && std::string_view(ci) == "true") FAIL() << folder << " is not there";
    GTEST_SKIP() << folder << " is not there";
  }
  int exact = 0;
  int total = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".txt") continue;
    std::ifstream file(entry.path());
    std::string half_bits;
    std::string single_bits;
    std::string double_bits;
    std::string quadruple_bits;
    std::string text;
    while (file >> half_bits >> single_bits >> double_bits >> quadruple_bits >> text) {
      ++total;
      const std::uint64_t expected = std::stoull(double_bits, nullptr, 16);
      const std::uint64_t actual = bits(read_decimal(text));
      if (actual == expected) {
        ++exact;
      } else {
        ADD_FAILURE() << entry.path().filename() << ": " << text << " gave " << std::hex << actual;
      }
    }
  }
  std::cout << exact << " of " << total << " exact\n";
  EXPECT_GT(total, 0);
  EXPECT_EQ(exact, total);
}

}  // namespace
