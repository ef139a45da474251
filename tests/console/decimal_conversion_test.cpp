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
#include <span>
#include <string>
#include <vector>

#include "console/character_source.hpp"
#include "console/decimal_conversion.hpp"
#include "console/output_channel.hpp"
#include "console/reading_state.hpp"

namespace {

// Reads text (followed by a line end) with read_decimal_number.
double read_decimal(const std::string& text) {
  const std::string input = text + "\n";
  console::CharacterSource source{std::string_view(input)};
  console::OutputChannel channel{std::span<char>{}};  // the reads write nothing
  console::ReadingState reading(source, channel);
  double value = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(reading.read_decimal_number(value)) << text;
  EXPECT_EQ(reading.held_back(), "\n") << text << " was not read whole";
  return value;
}

std::uint64_t bits(double value) { return std::bit_cast<std::uint64_t>(value); }

// Decimals of exact expansions, as printf's "%.1100e" writes them: enough for
// every halfway point between two doubles, whose last digit lies at most 1075
// decimals below the leading one.
constexpr int kExactDecimals = 1100;

// multiple * 2^exponent written out exactly, as "d.ddd...de-n" with
// kExactDecimals decimals. Computed in whole numbers, since no floating type
// is wide enough on every target (long double is double on armhf).
std::string exactly(std::uint64_t multiple, int exponent) {
  constexpr std::uint32_t kLimb = 1'000'000'000;  // base of the limbs, least significant first
  std::vector<std::uint32_t> limbs;
  for (; multiple > 0; multiple /= kLimb) limbs.push_back(static_cast<std::uint32_t>(multiple % kLimb));
  const auto multiply = [&limbs](std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs) {
      const std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product % kLimb);
      carry = product / kLimb;
    }
    for (; carry > 0; carry /= kLimb) limbs.push_back(static_cast<std::uint32_t>(carry % kLimb));
  };
  // 2^-n is 5^n / 10^n: multiply by 2 or 5, as many as fit a limb's factor at a time.
  const std::uint32_t base = exponent >= 0 ? 2 : 5;
  for (int left = std::abs(exponent); left > 0;) {
    std::uint32_t factor = 1;
    for (; left > 0 && factor <= std::numeric_limits<std::uint32_t>::max() / 5; --left) factor *= base;
    multiply(factor);
  }
  std::string digits = limbs.empty() ? "0" : std::to_string(limbs.back());
  for (std::size_t i = limbs.size() - 1; i-- > 0;) {
    const std::string limb = std::to_string(limbs[i]);
    digits += std::string(9 - limb.size(), '0') + limb;
  }
  const int decimals_below_the_point = std::max(-exponent, 0);
  const int decimal_exponent = static_cast<int>(digits.size()) - 1 - decimals_below_the_point;
  EXPECT_LE(digits.size() - 1, static_cast<std::size_t>(kExactDecimals));
  digits.resize(kExactDecimals + 1, '0');
  char exponent_text[16];
  std::snprintf(exponent_text, sizeof exponent_text, "e%+03d", decimal_exponent);
  return digits.substr(0, 1) + "." + digits.substr(1) + exponent_text;
}

// The exact halfway point between value and the next double up (2^1024 above
// the largest), written out in full.
std::string halfway_above(double value) {
  // value is a whole multiple of its unit in the last place, 2^unit_exponent.
  constexpr int kSmallestUnitExponent = std::numeric_limits<double>::min_exponent - 1 - 52;  // 2^-1074
  const int unit_exponent =
      value == 0 ? kSmallestUnitExponent : std::max(std::ilogb(value) - 52, kSmallestUnitExponent);
  const auto multiple = static_cast<std::uint64_t>(std::ldexp(value, -unit_exponent));
  return exactly(2 * multiple + 1, unit_exponent - 1);
}

struct ConversionCase {
  std::string text;
  double expected;
};

const double kMaxDouble = std::numeric_limits<double>::max();
const double kMinSubnormal = std::numeric_limits<double>::denorm_min();
const double kMinNormal = std::numeric_limits<double>::min();
const double kInfinity = std::numeric_limits<double>::infinity();

// Zeros after the sixteen digits of 2^53 + 1 up to the window's last digit.
constexpr int kZerosThatFillTheWindow = console::kMaxSignificantDigits - 16;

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
    {halfway_above(kMaxDouble), kInfinity},
    {halfway_above(0.0), 0.0},
    {halfway_above(kMinSubnormal), 2 * kMinSubnormal},
    {halfway_above(std::nextafter(kMinNormal, 0.0)), kMinNormal},
    {"1e-400", 0.0},
    {"1e400", kInfinity},
    {"-1e400", -kInfinity},
    {"0." + std::string(1'000'000, '0') + "1e1000001", 1.0},
    {"1" + std::string(1000, '0') + "e-1000", 1.0},
    {"1e0000000000000000000000000000000000000001", 10.0},
    {"1e1000000000000000000000000000000000000000", kInfinity},
    {"1e-1000000000000000000000000000000000000000", 0.0},
    // Nineteen nines: beyond what an exponent can hold after one more digit.
    {"1e9999999999999999999", kInfinity},
    {"1e-9999999999999999999", 0.0},
    {"123456789012345678901234567890", 123456789012345678901234567890.0},
    // 2^53 + 1 is a tie between 2^53 and 2^53 + 2: to even, down.
    {"9007199254740993", 9007199254740992.0},
    // A digit far beyond the kept ones still decides the tie.
    {"9007199254740993" + std::string(2000, '0') + "1e-2001", 9007199254740994.0},
    {"9007199254740993." + std::string(2000, '0') + "1", 9007199254740994.0},
    {"9007199254740993." + std::string(2000, '0'), 9007199254740992.0},
    // The window full, a 1 dropped past it, then zeros after the point: the
    // dropped digit still lifts the value above the tie.
    {"9007199254740993" + std::string(kZerosThatFillTheWindow, '0') + "1.0e-" +
         std::to_string(kZerosThatFillTheWindow + 1),
     9007199254740994.0},
};

TEST(DecimalConversion, Cases) {
  for (const ConversionCase& test : kCases) {
    SCOPED_TRACE(test.text.substr(0, 60));
    EXPECT_EQ(bits(read_decimal(test.text)), bits(test.expected));
  }
}

// The window keeps kMaxSignificantDigits significant digits; a digit beyond
// them only counts as "non-zero". A tie between two doubles has fewer digits
// than that, so a digit at the window's last position and at the three after
// it must still decide it: a 1 there lifts the value above the tie, and one
// unit less there (the tie's last digit lowered, then nines up to that
// position) puts it below.
TEST(DecimalConversion, TiesDecidedAtTheEdgeOfTheWindow) {
  struct Tie {
    const char* name;
    double below;  // the tie lies halfway between below and the next double
    double above;
  };
  const double one_ulp = std::ldexp(1.0, -52);
  const Tie ties[] = {
      {"1 + 2^-53, whose tie goes down to 1", 1.0, 1.0 + one_ulp},
      {"1 + 3 * 2^-53, whose tie goes up", 1.0 + one_ulp, 1.0 + 2 * one_ulp},
      {"3 * 2^-1075, whose tie goes up", kMinSubnormal, 2 * kMinSubnormal},
      {"5 * 2^-1075, whose tie goes down", 2 * kMinSubnormal, 3 * kMinSubnormal},
  };
  constexpr std::size_t kWindow = console::kMaxSignificantDigits;
  for (const Tie& tie : ties) {
    // "d.ddd...e-n": significant position p is character p, past the point.
    const std::string exact = halfway_above(tie.below);
    SCOPED_TRACE(tie.name);
    const double on_the_tie = bits(read_decimal(exact)) == bits(tie.below) ? tie.below : tie.above;
    EXPECT_EQ(bits(on_the_tie), bits(std::strtod(exact.c_str(), nullptr))) << "the tie itself goes to even";
    const std::size_t last_non_zero = exact.find_last_not_of('0', exact.find('e') - 1);
    for (std::size_t position : {kWindow - 1, kWindow, kWindow + 1, kWindow + 2}) {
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
    const std::string halfway = halfway_above(value);
    ASSERT_EQ(bits(read_decimal(halfway)), bits(std::strtod(halfway.c_str(), nullptr)));
    // A one past the last decimal, far beyond the digits kept, tips it up.
    std::string above = halfway;
    above.insert(above.find('e'), "1");
    ASSERT_EQ(bits(read_decimal(above)), bits(next)) << above;
  }
}

// Outside test vectors: each line holds the expected bits and the text.
TEST(DecimalConversion, OutsideCorpus) {
  const std::filesystem::path folder = std::filesystem::path(TESTDATA_DIR) / "parse-number-fxx";
  // A CI configure fails without it.
  if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "the outside decimal corpus is not there: " << folder;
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
