// Each family below draws one pair.

#include "power_families.hpp"

#include <bit>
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

// A whole number in [0, 2^bits), from the engine's raw bits.
std::uint64_t bits_of_random(std::mt19937_64& random, int bits) { return bits == 0 ? 0 : random() >> (64 - bits); }

// An s with s^2 = t modulo 2^bits, for t = 1 modulo 8 and bits <= 64, by
// Hensel's lifting: a root modulo 2^k that fails modulo 2^(k + 1) is mended
// by adding 2^(k - 1). The other roots are -s, 2^(bits - 1) + s and
// 2^(bits - 1) - s.
std::uint64_t root_modulo_power_of_two(std::uint64_t t, int bits) {
  std::uint64_t s = 1;
  for (int k = 3; k < bits; ++k) {
    if ((((s * s - t) >> k) & 1U) != 0) s += std::uint64_t{1} << (k - 1);
  }
  return s;
}

std::uint64_t low_bits(std::uint64_t value, int bits) {
  return bits == 64 ? value : value & ((std::uint64_t{1} << bits) - 1);
}

// m^2 for m < 2^64, exactly, as its high and low 64 bits: by halves of 32
// bits.
struct Square {
  std::uint64_t high;
  std::uint64_t low;
};
Square square_of(std::uint64_t m) {
  const std::uint64_t high = m >> 32;
  const std::uint64_t low = m & 0xffffffffU;
  const std::uint64_t middle = high * low;
  const std::uint64_t carry = ((low * low >> 32) + 2 * (middle & 0xffffffffU)) >> 32;
  return {high * high + 2 * (middle >> 32) + carry, m * m};
}

int bits_of_square(std::uint64_t m) {
  const Square square = square_of(m);
  return static_cast<int>(square.high != 0 ? 64 + std::bit_width(square.high) : std::bit_width(square.low));
}

// The bits that a result in [2^top, 2^(top + 1)) keeps: 53, fewer below 2^-1022.
int kept_bits(int top) { return top >= -1022 ? 53 : 53 - (-1022 - top); }

// x^2 in [2^top, 2^(top + 1)) within a few 2^-dropped units of a halfway
// point, above or below it. x = m 2^f, m of D + 1 bits, whose square has
// B + D bits, B those that the result keeps and D those it drops; its last
// D bits are 2^(D - 1) + r, r small, so that m solves m^2 = 2^(D - 1) + r
// modulo 2^D. An even top takes a square of 2D + 1 bits, an odd one of
// 2D + 2: D = B - 1 or B - 2.
std::pair<double, double> near_halfway_square(std::mt19937_64& random, int top) {
  const int kept = kept_bits(top);
  const bool odd_top = (top % 2) != 0;
  const int dropped = odd_top ? kept - 2 : kept - 1;
  const int square_bits = kept + dropped;
  const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
  for (;;) {
    // r = 1 modulo 8 above the halfway point, -r = 1 modulo 8 below it.
    const bool above = (random() & 1U) != 0;
    const std::uint64_t small = 8 * bits_of_random(random, std::min(dropped - 5, 16)) + (above ? 1 : 7);
    const std::uint64_t target = low_bits(above ? half + small : half - small, dropped);
    const std::uint64_t s = root_modulo_power_of_two(target, dropped);
    const std::uint64_t roots[] = {s, low_bits(0 - s, dropped), low_bits(half + s, dropped),
                                   low_bits(half - s, dropped)};
    const std::uint64_t m = roots[random() % 4] + (std::uint64_t{1} << dropped);
    const int bits = bits_of_square(m);
    if (bits != square_bits) continue;
    return {std::ldexp(static_cast<double>(m), (top - (bits - 1)) / 2), 2.0};
  }
}

// sqrt x within a few 2^-55 units of a halfway point t, an odd number of 54
// bits: t^2 = H 2^K -+ r with r small, H of 53 bits and K = 54 or 55, so
// that x = H 2^K is a double and its square root t -+ r / 2t. t solves
// t^2 = +-r modulo 2^K.
std::pair<double, double> near_halfway_square_root(std::mt19937_64& random) {
  for (;;) {
    const int shift = 54 + static_cast<int>(random() & 1U);
    const bool below = (random() & 1U) != 0;
    const std::uint64_t small = 8 * bits_of_random(random, 16) + (below ? 1 : 7);
    const std::uint64_t target = low_bits(below ? small : 0 - small, shift);
    const std::uint64_t s = root_modulo_power_of_two(target, shift);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    const std::uint64_t roots[] = {s, low_bits(0 - s, shift), low_bits(half + s, shift), low_bits(half - s, shift)};
    const std::uint64_t t = roots[random() % 4];
    if (std::bit_width(t) != 54 || bits_of_square(t) != 53 + shift) continue;
    // H = (t^2 -+ r) / 2^K, from t^2's high bits: t^2 = H 2^K + (t^2 mod 2^K).
    // H 2^K = t^2 - r where t^2's last K bits are r, (H + 1) 2^K = t^2 + r
    // where they are 2^K - r.
    const Square square = square_of(t);
    const std::uint64_t h = (square.high << (64 - shift) | square.low >> shift) + (below ? 0 : 1);
    const double x = std::ldexp(static_cast<double>(h), shift);
    const int scale = 2 * static_cast<int>(whole_in(random, -480, 400));
    return {std::ldexp(x, scale), 0.5};
  }
}

// 2^e to the power odd 2^j: the exponents around the range's edges, whole
// and not, and far beyond them, where e y takes many bits.
std::pair<double, double> powers_of_two(std::mt19937_64& random) {
  if ((random() & 1U) != 0) {
    const auto e = static_cast<int>(whole_in(random, -1074, 1023));
    const double odd = static_cast<double>(2 * whole_in(random, 0, 4095) + 1);
    const double y = std::ldexp((random() & 1U) != 0 ? odd : -odd, static_cast<int>(whole_in(random, -13, 13)));
    return {std::ldexp(1.0, e == 0 ? 1 : e), y};
  }
  // e = e' 2^j with e' odd, y = n / 2^j: 2^(e' n), near every edge.
  const int j = static_cast<int>(whole_in(random, 0, 6));
  const long e_odd = 2 * whole_in(random, 0, 7) + 1;  // |e| <= 15 2^6 < 1023
  const long n = whole_in(random, -1080 / e_odd, 1030 / e_odd);
  const double e = static_cast<double>(e_odd << j);
  const double x = std::ldexp(1.0, static_cast<int>((random() & 1U) != 0 ? e : -e));
  return {x, std::ldexp(static_cast<double>(n == 0 ? 1 : n), -j)};
}

// Negative bases to whole exponents: near 1 to exponents on both sides of
// 2^52 and 2^53, where every double is a whole number and, from 2^53 on, an
// even one; and small bases to small exponents.
std::pair<double, double> negative_bases(std::mt19937_64& random) {
  if ((random() & 1U) != 0) {
    const double x = -(1 + std::ldexp(static_cast<double>(whole_in(random, -64, 64)), -53));
    const double edge = (random() & 1U) != 0 ? 0x1p52 : 0x1p53;
    const long step = whole_in(random, -1'000'000, 1'000'000);
    // Above 2^53 only the even numbers are doubles.
    const double y = edge + static_cast<double>(edge == 0x1p53 && step > 0 ? 2 * step : step);
    return {x == -1 ? -1 - 0x1p-52 : x, (random() & 1U) != 0 ? y : -y};
  }
  return {-static_cast<double>(whole_in(random, 2, 1000)) / static_cast<double>(whole_in(random, 1, 16)),
          static_cast<double>(whole_in(random, -60, 60))};
}

// Squares near halfway points in each binade at the edges of the range.
std::pair<double, double> squares_near_halfway(std::mt19937_64& random) {
  // The top of the result: anywhere, or in the bottom binades of the normal
  // range, in the subnormals, or in the top binades.
  int top = 0;
  switch (random() % 4) {
    case 0:
      top = static_cast<int>(whole_in(random, -1000, 1000));
      break;
    case 1:
      top = static_cast<int>(whole_in(random, -1022, -1019));
      break;
    case 2:
      top = static_cast<int>(whole_in(random, -1066, -1023));
      break;
    default:
      top = static_cast<int>(whole_in(random, 1020, 1023));
      break;
  }
  return near_halfway_square(random, top);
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
    {"squares near halfway points", squares_near_halfway},
    {"square roots near halfway points", near_halfway_square_root},
    {"powers of two to odd multiples of powers of two", powers_of_two},
    {"negative bases with whole exponents", negative_bases},
};

}  // namespace

std::span<const Family> families() { return kFamilies; }

}  // namespace power_testing
