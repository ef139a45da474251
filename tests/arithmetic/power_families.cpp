// Each family below draws one pair.

#include "power_families.hpp"

#include <cmath>

#include "power_oracle.hpp"

namespace power_testing {

namespace {

// A whole number in [low, high], and a double uniform in [0, 1), from the
// engine's raw bits.
long whole_in(std::mt19937_64& random, long low, long high) {
  return low + static_cast<long>(random() % static_cast<std::uint64_t>(high - low + 1));
}
double fraction(std::mt19937_64& random) { return static_cast<double>(random() >> 11) * 0x1p-53; }

// Any positive finite double and any finite one, their bits uniform.
std::pair<double, double> uniform_bits(std::mt19937_64& random) {
  for (;;) {
    const double x = double_of(random() >> 1);
    const double y = double_of(random());
    if (std::isfinite(x) && std::isfinite(y) && x > 0) return {x, y};
  }
}

// 1 +- a few units of 2^-20 to 2^-52, to a power that keeps x^y in range.
std::pair<double, double> near_one(std::mt19937_64& random) {
  const double x = 1 + std::ldexp(static_cast<double>(whole_in(random, -4096, 4096)) + 0.5,
                                  -static_cast<int>(whole_in(random, 20, 52)));
  const double y = (fraction(random) * 1400 - 700) / std::log(x);
  return {x, y};
}

// Whole bases and exponents, as a user types them.
std::pair<double, double> whole_numbers(std::mt19937_64& random) {
  return {static_cast<double>(whole_in(random, 2, 1'000'000)), static_cast<double>(whole_in(random, -60, 60))};
}

// Short decimals: up to four digits after the point in the base, up to two
// in the exponent.
std::pair<double, double> short_decimals(std::mt19937_64& random) {
  const double x =
      static_cast<double>(whole_in(random, 1, 99'999)) / std::pow(10.0, static_cast<double>(whole_in(random, 0, 4)));
  const double y = static_cast<double>(whole_in(random, -9'999, 9'999)) /
                   std::pow(10.0, static_cast<double>(whole_in(random, 0, 2)));
  return {x, y};
}

// The square of an odd number of 27 bits has 54: it lies halfway between two
// doubles.
std::pair<double, double> squares_of_27_bit_numbers(std::mt19937_64& random) {
  const long odd = 2 * whole_in(random, 1L << 25, (1L << 26) - 1) + 1;
  return {std::ldexp(static_cast<double>(odd), static_cast<int>(whole_in(random, -60, 20))), 2.0};
}

// a^(2^k) to the power n / 2^k: a^n, exact where it fits.
std::pair<double, double> perfect_powers(std::mt19937_64& random) {
  const int level = static_cast<int>(whole_in(random, 1, 5));
  // The largest a whose a^(2^level) is below 2^53.
  constexpr long kLargestRoot[] = {0, 94'906'265, 9'741, 98, 9, 3};
  long a = whole_in(random, 3, kLargestRoot[level]);
  if (a % 2 == 0) --a;
  auto power = static_cast<double>(a);
  for (int i = 0; i < level; ++i) power *= power;  // exact: below 2^53
  const double x = std::ldexp(power, static_cast<int>(whole_in(random, -8, 8)) << level);
  const double y = static_cast<double>(whole_in(random, 1, 40)) / std::ldexp(1.0, level);
  return {x, y};
}

// x^y within a few units of the largest double, above and below it.
std::pair<double, double> near_overflow(std::mt19937_64& random) {
  const double x = 1.5 + fraction(random) * 1000;
  const double y = (1024 - std::ldexp(fraction(random) - 0.5, -40)) / std::log2(x);
  return {x, y};
}

// x^y between 2^-1080 and 2^-1020: the subnormals and their edges.
std::pair<double, double> near_underflow(std::mt19937_64& random) {
  const double x = 1.5 + fraction(random) * 1000;
  const double y = -(1020 + fraction(random) * 60) / std::log2(x);
  return {x, y};
}

constexpr Family kFamilies[] = {
    {"uniform bits", uniform_bits},
    {"bases near 1 with large exponents", near_one},
    {"whole bases and exponents", whole_numbers},
    {"short decimals", short_decimals},
    {"squares of odd 27-bit numbers", squares_of_27_bit_numbers},
    {"perfect powers with fractional exponents", perfect_powers},
    {"results near overflow", near_overflow},
    {"results near underflow", near_underflow},
};

}  // namespace

std::span<const Family> families() { return kFamilies; }

}  // namespace power_testing
