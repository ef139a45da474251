// Fixed-point limbs: schoolbook arithmetic in 64-bit intermediates, which
// every target has, and the series of the logarithm and the exponential.

#include "arithmetic/fixed_point.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace arithmetic::detail {

namespace {

constexpr int kLimbBits = 32;
using Limbs = std::array<std::uint32_t, Fixed::kMaxFractionLimbs + 1>;

int used_limbs(const Fixed& a) { return a.fraction_limbs + 1; }

// |a| + |b| and |a| - |b| (for |a| >= |b|), of equal precision.
Limbs added(const Fixed& a, const Fixed& b) {
  Limbs sum{};
  std::uint64_t carry = 0;
  for (int i = 0; i < used_limbs(a); ++i) {
    carry += std::uint64_t{a.limbs[i]} + b.limbs[i];
    sum[i] = static_cast<std::uint32_t>(carry);
    carry >>= kLimbBits;
  }
  return sum;
}

Limbs subtracted(const Fixed& a, const Fixed& b) {
  Limbs difference{};
  std::uint64_t borrow = 0;
  for (int i = 0; i < used_limbs(a); ++i) {
    const std::uint64_t subtrahend = std::uint64_t{b.limbs[i]} + borrow;
    borrow = a.limbs[i] < subtrahend ? 1 : 0;
    difference[i] = static_cast<std::uint32_t>((std::uint64_t{1} << kLimbBits) * borrow + a.limbs[i] - subtrahend);
  }
  return difference;
}

Fixed with_limbs(const Fixed& like, bool negative, const Limbs& limbs) {
  Fixed result = like;
  result.limbs = limbs;
  result.negative = negative && !result.is_zero();
  return result;
}

// The value of the bit at index (0 is the last fraction bit).
int bit_at(const Fixed& a, int index) {
  if (index < 0 || index >= used_limbs(a) * kLimbBits) return 0;
  return static_cast<int>((a.limbs[index / kLimbBits] >> (index % kLimbBits)) & 1U);
}

bool any_bit_below(const Fixed& a, int index) {
  for (int i = 0; i < index && i < used_limbs(a) * kLimbBits; ++i) {
    if (i % kLimbBits == 0 && i + kLimbBits <= index && a.limbs[i / kLimbBits] == 0) {
      i += kLimbBits - 1;
      continue;
    }
    if (bit_at(a, i) != 0) return true;
  }
  return false;
}

// The bits from index low up, at most 63 of them, as an integer.
std::uint64_t bits_from(const Fixed& a, int low, int count) {
  std::uint64_t bits = 0;
  for (int i = count - 1; i >= 0; --i) bits = (bits << 1) | static_cast<std::uint64_t>(bit_at(a, low + i));
  return bits;
}

int top_bit(const Fixed& a) {
  for (int limb = used_limbs(a) - 1; limb >= 0; --limb) {
    if (a.limbs[limb] == 0) continue;
    int bit = kLimbBits - 1;
    while (((a.limbs[limb] >> bit) & 1U) == 0) --bit;
    return limb * kLimbBits + bit;
  }
  return -1;
}

// Rounds the bits of |a| from index low up to an integer, to nearest, ties
// to even.
std::uint64_t rounded_from(const Fixed& a, int low) {
  const int count = std::max(0, top_bit(a) - low + 1);
  std::uint64_t integer = low >= 0 ? bits_from(a, low, count) : bits_from(a, 0, count) << -low;
  if (low <= 0) return integer;
  const int half = bit_at(a, low - 1);
  if (half != 0 && (any_bit_below(a, low - 1) || (integer & 1U) != 0)) ++integer;
  return integer;
}

}  // namespace

bool Fixed::is_zero() const {
  for (int i = 0; i <= fraction_limbs; ++i) {
    if (limbs[i] != 0) return false;
  }
  return true;
}

Fixed fixed_zero(int fraction_limbs) {
  Fixed zero;
  zero.fraction_limbs = fraction_limbs;
  return zero;
}

Fixed fixed_from_double(double value, int fraction_limbs) {
  Fixed result = fixed_zero(fraction_limbs);
  if (value == 0) return result;
  int exponent = 0;
  const double mantissa = std::frexp(std::fabs(value), &exponent);
  // |value| = bits * 2^(exponent - 53), bits a whole number of 53 bits.
  const auto bits = static_cast<std::uint64_t>(std::ldexp(mantissa, 53));
  const int lowest = fraction_limbs * kLimbBits + exponent - 53;
  for (int i = 0; i < 53; ++i) {
    const int index = lowest + i;
    if (index < 0 || ((bits >> i) & 1U) == 0) continue;
    result.limbs[index / kLimbBits] |= std::uint32_t{1} << (index % kLimbBits);
  }
  result.negative = value < 0;
  return result;
}

Fixed operator+(const Fixed& a, const Fixed& b) {
  if (a.negative == b.negative) return with_limbs(a, a.negative, added(a, b));
  if (compare_magnitudes(a, b) >= 0) return with_limbs(a, a.negative, subtracted(a, b));
  return with_limbs(a, b.negative, subtracted(b, a));
}

Fixed operator-(const Fixed& a) { return with_limbs(a, !a.negative, a.limbs); }

Fixed operator-(const Fixed& a, const Fixed& b) { return a + (-b); }

Fixed operator*(const Fixed& a, const Fixed& b) {
  const int n = used_limbs(a);
  constexpr std::size_t kProductLimbs = 2 * (std::size_t{Fixed::kMaxFractionLimbs} + 1);
  std::array<std::uint32_t, kProductLimbs> product{};
  for (int i = 0; i < n; ++i) {
    std::uint64_t carry = 0;
    if (a.limbs[i] == 0) continue;
    for (int j = 0; j < n; ++j) {
      carry += std::uint64_t{a.limbs[i]} * b.limbs[j] + product[i + j];
      product[i + j] = static_cast<std::uint32_t>(carry);
      carry >>= kLimbBits;
    }
    product[i + n] = static_cast<std::uint32_t>(carry);
  }
  Limbs limbs{};
  for (int i = 0; i < n; ++i) limbs[i] = product[i + a.fraction_limbs];
  return with_limbs(a, a.negative != b.negative, limbs);
}

Fixed times(const Fixed& a, std::uint32_t factor) {
  Limbs limbs{};
  std::uint64_t carry = 0;
  for (int i = 0; i < used_limbs(a); ++i) {
    carry += std::uint64_t{a.limbs[i]} * factor;
    limbs[i] = static_cast<std::uint32_t>(carry);
    carry >>= kLimbBits;
  }
  return with_limbs(a, a.negative, limbs);
}

Fixed divided(const Fixed& a, std::uint32_t divisor) {
  Limbs limbs{};
  std::uint64_t remainder = 0;
  for (int i = used_limbs(a) - 1; i >= 0; --i) {
    remainder = (remainder << kLimbBits) | a.limbs[i];
    limbs[i] = static_cast<std::uint32_t>(remainder / divisor);
    remainder %= divisor;
  }
  return with_limbs(a, a.negative, limbs);
}

Fixed scaled(const Fixed& a, int bits) {
  // bits = 32 * limb_shift + bit_shift, 0 <= bit_shift < 32.
  const int limb_shift = bits >= 0 ? bits / kLimbBits : -((-bits + kLimbBits - 1) / kLimbBits);
  const int bit_shift = bits - limb_shift * kLimbBits;
  const int n = used_limbs(a);
  const auto limb = [&](int index) -> std::uint64_t { return index >= 0 && index < n ? a.limbs[index] : 0; };
  Limbs limbs{};
  for (int i = 0; i < n; ++i) {
    const std::uint64_t pair = (limb(i - limb_shift) << kLimbBits) | limb(i - limb_shift - 1);
    limbs[i] = static_cast<std::uint32_t>(pair >> (kLimbBits - bit_shift));
  }
  return with_limbs(a, a.negative, limbs);
}

int compare_magnitudes(const Fixed& a, const Fixed& b) {
  for (int i = used_limbs(a) - 1; i >= 0; --i) {
    if (a.limbs[i] != b.limbs[i]) return a.limbs[i] < b.limbs[i] ? -1 : 1;
  }
  return 0;
}

double nearest_double(const Fixed& a) {
  const int top = top_bit(a);
  if (top < 0) return 0;
  const int low = top - 52;
  const double magnitude = std::ldexp(static_cast<double>(rounded_from(a, low)), low - a.fraction_limbs * kLimbBits);
  return a.negative ? -magnitude : magnitude;
}

std::uint64_t rounded_mantissa(const Fixed& a, int bits) {
  assert(top_bit(a) - (a.fraction_limbs * kLimbBits - bits) < 63);
  return rounded_from(a, a.fraction_limbs * kLimbBits - bits);
}

namespace {

// Each function below works with one limb more than it returns, W = 2^-32
// of the unit u of its result, and cuts what it computed to the result's
// limbs: below u for the cut (kTruncationError), plus what its steps lost
// in the extra limb, counted in W beside each and checked against the
// bounds of fixed_point.hpp here.
constexpr double kExtraLimb = 0x1p-32;  // W in units u
constexpr int kMostWorkingBits = kLimbBits * (Fixed::kMaxFractionLimbs + 1);

// The terms that a series of ratio^n c_n, |c_n| <= 1, takes until they fall
// below W at the finest working precision, where ratio = t^2 or r / 2^8
// over n: the number of steps until the terms are cut to zero.
constexpr int series_terms(double ratio, bool over_n) {
  double term = 1;
  int halvings = 0;  // the term is term 2^-halvings
  for (int n = 1;; ++n) {
    term *= over_n ? ratio / n : ratio;
    while (term < 0.5) {
      term *= 2;
      ++halvings;
    }
    if (halvings > kMostWorkingBits) return n;
  }
}
constexpr int kAtanhTerms = series_terms(1.0 / 9, false);  // |t| <= 1/3
constexpr int kExpTerms = series_terms(0.75 / 256, true);  // |r| <= 0.75, halved 8 times

Fixed with_fraction_limbs(const Fixed& a, int fraction_limbs) {
  Fixed result = fixed_zero(fraction_limbs);
  const int shift = a.fraction_limbs - fraction_limbs;
  for (int i = 0; i <= fraction_limbs; ++i) {
    const int from = i + shift;
    if (from >= 0 && from <= a.fraction_limbs) result.limbs[i] = a.limbs[from];
  }
  result.negative = a.negative && !result.is_zero();
  return result;
}

Fixed one(int fraction_limbs) {
  Fixed result = fixed_zero(fraction_limbs);
  result.limbs[fraction_limbs] = 1;
  return result;
}

// The sum of t^(2k+1) / (2k+1) for k >= 0, where |t| <= 1/3: atanh t. The
// terms fall by t^2 <= 1/9 each, so the sum stops after kAtanhTerms. Each
// power of t is cut once (W) and carries the errors of the ones before it,
// shrunk by t^2 (at most 1.2 W in all); each quotient is cut once more (W):
// below 1.5 W a term, over 2k + 1 >= 3 for the carried part. The terms left
// out once a power is 0 are below W.
constexpr double kAtanhLoss = 1.5 * kAtanhTerms + 1;
Fixed inverse_hyperbolic_tangent(const Fixed& t) {
  const Fixed square = t * t;
  Fixed power = t;
  Fixed sum = t;
  for (std::uint32_t k = 1; !power.is_zero(); ++k) {
    power = power * square;
    sum = sum + divided(power, 2 * k + 1);
  }
  return sum;
}

}  // namespace

// ln 2 = 2 atanh(1/3): 1/3 is cut (W, and atanh' <= 9/8 there), the series
// loses kAtanhLoss, and the doubling doubles both. kLn2Limbs, this at its
// limbs, cut to fewer limbs adds below u and 2^-32 of its own error.
constexpr double kLogOfTwoLoss = 2 * (9.0 / 8 + kAtanhLoss);
static_assert(kTruncationError + kLogOfTwoLoss * kExtraLimb <= kLogOfTwoError);
static_assert(kTruncationError + kLogOfTwoError * kExtraLimb <= kLogOfTwoError);
Fixed log_of_two(int fraction_limbs) {
  const int working = fraction_limbs + 1;
  const Fixed third = divided(one(working), 3);
  return with_fraction_limbs(scaled(inverse_hyperbolic_tangent(third), 1), fraction_limbs);
}

// ln m = 2 atanh((m - 1) / (m + 1)), the quotient by Newton's iteration for
// 1 / (m + 1), each step doubling the bits that are right. m - 1 and m + 1
// are exact. The reciprocal, below 2/3, ends within 1.7 W: each step cuts
// twice, W and 2/3 W, and squares the error before. The quotient, of a
// numerator below 1, is then within 2.7 W, and |t| <= 1/3, where atanh' <=
// 9/8: 3.1 W. Then the series, and the doubling.
constexpr double kLogLoss = 2 * (3.1 + kAtanhLoss);
static_assert(kTruncationError + kLogLoss * kExtraLimb <= kLogError);
Fixed log_of(double m, int fraction_limbs) {
  assert(m >= 0.5 && m < 2);
  const int working = fraction_limbs + 1;
  const Fixed numerator = fixed_from_double(m - 1, working);
  const Fixed denominator = fixed_from_double(m, working) + one(working);
  Fixed reciprocal = fixed_from_double(1 / (m + 1), working);
  for (int right_bits = 50; right_bits < working * kLimbBits + kLimbBits; right_bits *= 2)
    reciprocal = reciprocal * (scaled(one(working), 1) - denominator * reciprocal);
  const Fixed quotient = numerator * reciprocal;
  return with_fraction_limbs(scaled(inverse_hyperbolic_tangent(quotient), 1), fraction_limbs);
}

// e^r = (e^(r / 2^8))^(2^8), the inner one by its Taylor series. The shift
// cuts r / 2^8 (W), and each of the kExpTerms terms is cut twice (2 W): the
// inner value, near 1, is within 2 kExpTerms W + W, relative. Each of the 8
// squarings doubles the relative error and cuts once more, W over a value
// of at least e^-0.75 > 0.47 (2.2 W relative); times e^0.75 < 2.2, absolute.
constexpr int kHalvings = 8;
constexpr double kExpLoss = 2.2 * ((1 << kHalvings) * (2.0 * kExpTerms + 1) + ((1 << kHalvings) - 1) * 2.2);
static_assert(kTruncationError + kExpLoss * kExtraLimb <= kExpError);
Fixed exponential_of(const Fixed& r, int fraction_limbs) {
  assert(r.limbs[r.fraction_limbs] == 0 && compare_magnitudes(r, fixed_from_double(0.75, r.fraction_limbs)) <= 0);
  const int working = fraction_limbs + 1;
  const Fixed reduced = scaled(with_fraction_limbs(r, working), -kHalvings);
  Fixed term = one(working);
  Fixed sum = term;
  for (std::uint32_t n = 1; !term.is_zero(); ++n) {
    term = divided(term * reduced, n);
    sum = sum + term;
  }
  for (int i = 0; i < kHalvings; ++i) sum = sum * sum;
  return with_fraction_limbs(sum, fraction_limbs);
}

}  // namespace arithmetic::detail
