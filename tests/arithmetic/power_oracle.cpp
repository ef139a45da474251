// The oracle: mpfr_pow at the doubles' precision and exponent range, and
// mpfr_subnormalize for the results below 2^-1022.

#include "power_oracle.hpp"

#include <mpfr.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace power_testing {

namespace {

// The doubles' exponent range in MPFR's terms, whose mantissas lie in
// [1/2, 1): the smallest subnormal is 2^-1074 = 0.5 2^-1073.
constexpr long kLeastExponent = -1073;
// The largest double is (1 - 2^-53) 2^1024 in these terms; a result that rounds up to 2^1024 would
// need exponent 1025 and becomes infinity.
constexpr long kGreatestExponent = 1024;
// Far more than any error measured: 2^-300.
constexpr mpfr_prec_t kMeasuringBits = 320;

// MPFR's widest exponent range while it stands, so that no value of a
// measurement is out of range; the range before it afterwards.
class WidestRange {
 public:
  // The old limits are read before they are widened, as MPFR keeps one current range and not one
  // for each number.
  WidestRange() : least_(mpfr_get_emin()), greatest_(mpfr_get_emax()) {
    mpfr_set_emin(mpfr_get_emin_min());
    mpfr_set_emax(mpfr_get_emax_max());
  }
  // Functions here declare their WidestRange first, so it is destroyed last, after the numbers
  // that may lie outside the narrower range. Without the restoring, a later
  // correctly_rounded_power would neither overflow nor underflow as a double does.
  ~WidestRange() {
    mpfr_set_emin(least_);
    mpfr_set_emax(greatest_);
  }
  WidestRange(const WidestRange&) = delete;
  WidestRange& operator=(const WidestRange&) = delete;

 private:
  mpfr_exp_t least_;
  mpfr_exp_t greatest_;
};

// x^y to the given bits, rounded to nearest, and mpfr_pow's sign of its
// rounding: 0 where the power is exact. Every double is exact in 53 bits.
class PowerOf {
 public:
  PowerOf(double x, double y, mpfr_prec_t bits) {
    mpfr_t base;
    mpfr_t exponent;
    // The argument list is variadic and ends at a null pointer, which the cast gives the pointer
    // type that MPFR reads.
    mpfr_inits2(std::numeric_limits<double>::digits, base, exponent, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_d(base, x, MPFR_RNDN);
    mpfr_set_d(exponent, y, MPFR_RNDN);
    mpfr_init2(value_, bits);
    // The sign is that of the rounded value minus the exact one; correctly_rounded_power hands it
    // on to mpfr_subnormalize.
    inexact_ = mpfr_pow(value_, base, exponent, MPFR_RNDN);
    mpfr_clears(base, exponent, static_cast<mpfr_ptr>(nullptr));
  }
  ~PowerOf() { mpfr_clear(value_); }
  // An mpfr_t holds a pointer to its digits, so a member-wise copy would clear the same memory
  // twice.
  PowerOf(const PowerOf&) = delete;
  PowerOf& operator=(const PowerOf&) = delete;

  mpfr_ptr value() { return value_; }
  int inexact() const { return inexact_; }

 private:
  mpfr_t value_;
  int inexact_ = 0;
};

// A number of MPFR of the given bits, cleared when it goes.
class Number {
 public:
  // The value is a NaN until it is set, so each user assigns it before computing with it.
  explicit Number(mpfr_prec_t bits) { mpfr_init2(value_, bits); }
  ~Number() { mpfr_clear(value_); }
  Number(const Number&) = delete;
  Number& operator=(const Number&) = delete;
  mpfr_ptr get() { return value_; }

 private:
  mpfr_t value_;
};

// Room for 32 bits of each fraction limb, one limb for the whole part, and 64 bits to spare, so
// that set_fixed rounds nothing.
constexpr mpfr_prec_t kFixedBits = 32 * (arithmetic::detail::Fixed::kMaxFractionLimbs + 1) + 64;

// A fixed-point number, exactly.
void set_fixed(mpfr_ptr target, const arithmetic::detail::Fixed& value) {
  mpfr_set_ui(target, 0, MPFR_RNDN);
  // Goes from the whole part, at index fraction_limbs, down to the lowest limb. With one fraction
  // limb and limbs {2^31, 1}, the sum is 2^32 + 2^31, and the division below makes it 1.5.
  for (int limb = value.fraction_limbs; limb >= 0; --limb) {
    mpfr_mul_2ui(target, target, 32, MPFR_RNDN);
    mpfr_add_ui(target, target, value.limbs[static_cast<std::size_t>(limb)], MPFR_RNDN);
  }
  mpfr_div_2ui(target, target, 32 * static_cast<unsigned long>(value.fraction_limbs), MPFR_RNDN);
  if (value.negative) mpfr_neg(target, target, MPFR_RNDN);
}

// |value - exact| in units of value's last limb.
double units_between(const arithmetic::detail::Fixed& value, mpfr_ptr exact) {
  Number difference(kFixedBits);
  set_fixed(difference.get(), value);
  mpfr_sub(difference.get(), difference.get(), exact, MPFR_RNDN);
  // One unit of the last limb is 2^(-32 fraction_limbs), so this scaling turns the difference into
  // a count of units.
  mpfr_mul_2ui(difference.get(), difference.get(), 32 * static_cast<unsigned long>(value.fraction_limbs), MPFR_RNDN);
  return std::fabs(mpfr_get_d(difference.get(), MPFR_RNDN));
}

}  // namespace

void use_the_doubles_range() {
  mpfr_set_emin(kLeastExponent);
  mpfr_set_emax(kGreatestExponent);
}

// Relies on use_the_doubles_range having been called on this thread; the range decides where
// results become infinite, zero or subnormal.
double correctly_rounded_power(double x, double y) {
  PowerOf power(x, y, std::numeric_limits<double>::digits);
  // Rounds again to the fewer bits of a subnormal, with the first rounding's sign to prevent a
  // double rounding. If a power just above 2.5 units was first rounded to 2.5, the negative sign
  // tells that it belongs at 3 and not at the even 2.
  mpfr_subnormalize(power.value(), power.inexact(), MPFR_RNDN);
  return mpfr_get_d(power.value(), MPFR_RNDN);
}

bool has_at_most_54_bits(double x, double y) {
  // In the doubles' range 4^512 = 2^1024 would overflow and count as inexact; here it is exact.
  const WidestRange range;
  return PowerOf(x, y, std::numeric_limits<double>::digits + 1).inexact() == 0;
}

double relative_error(double value_high, double value_low, int exponent, double x, double y) {
  const WidestRange range;
  PowerOf power(x, y, kMeasuringBits);
  mpfr_t value;
  mpfr_init2(value, kMeasuringBits);
  mpfr_set_d(value, value_high, MPFR_RNDN);
  // At 320 bits the low part survives, where a sum in double would round most of it away.
  mpfr_add_d(value, value, value_low, MPFR_RNDN);
  mpfr_mul_2si(value, value, exponent, MPFR_RNDN);
  mpfr_sub(value, value, power.value(), MPFR_RNDN);
  mpfr_div(value, value, power.value(), MPFR_RNDN);
  // The result is taken out as a double before value is cleared.
  const double error = std::fabs(mpfr_get_d(value, MPFR_RNDN));
  mpfr_clear(value);
  return error;
}

double halfway_distance(const arithmetic::detail::Fixed& value, std::int64_t exponent) {
  const WidestRange range;
  // The bits after the point that a double keeps: 52, fewer below 2^-1022.
  const std::int64_t kept = exponent >= -1022 ? 52 : 52 - (-1022 - exponent);
  // Scaled by 2^kept, doubles are whole numbers and halfway points end in .5. For 1 + 2^-53 at
  // exponent 0 the fraction is 0.5 and the distance 0; for 1.5 it is 0 and the distance 1/2. At
  // exponent -1075 kept is -1, so the value 1 becomes 0.5, the tie between 0 and 2^-1074.
  Number units(kFixedBits);
  set_fixed(units.get(), value);
  mpfr_mul_2si(units.get(), units.get(), static_cast<long>(kept), MPFR_RNDN);
  mpfr_frac(units.get(), units.get(), MPFR_RNDN);
  mpfr_sub_d(units.get(), units.get(), 0.5, MPFR_RNDN);
  return std::fabs(mpfr_get_d(units.get(), MPFR_RNDN));
}

// Needs a positive x other than 1, as ln 1 = 0 would be the divisor; the tests filter their pairs
// through staged first.
double log_relative_error(const arithmetic::detail::DoubleDouble& log, double x) {
  const WidestRange range;
  Number exact(kMeasuringBits);
  mpfr_set_d(exact.get(), x, MPFR_RNDN);
  mpfr_log(exact.get(), exact.get(), MPFR_RNDN);
  Number value(kMeasuringBits);
  mpfr_set_d(value.get(), log.hi, MPFR_RNDN);
  mpfr_add_d(value.get(), value.get(), log.lo, MPFR_RNDN);
  mpfr_sub(value.get(), value.get(), exact.get(), MPFR_RNDN);
  mpfr_div(value.get(), value.get(), exact.get(), MPFR_RNDN);
  return std::fabs(mpfr_get_d(value.get(), MPFR_RNDN));
}

double exponential_relative_error(const arithmetic::detail::DoubleDouble& value, int exponent,
                                  const arithmetic::detail::DoubleDouble& z) {
  const WidestRange range;
  Number exact(kMeasuringBits);
  mpfr_set_d(exact.get(), z.hi, MPFR_RNDN);
  // The exponential is taken of the unrounded sum z.hi + z.lo, so only the error of value is
  // measured, not that of z.
  mpfr_add_d(exact.get(), exact.get(), z.lo, MPFR_RNDN);
  mpfr_exp(exact.get(), exact.get(), MPFR_RNDN);
  Number computed(kMeasuringBits);
  mpfr_set_d(computed.get(), value.hi, MPFR_RNDN);
  mpfr_add_d(computed.get(), computed.get(), value.lo, MPFR_RNDN);
  mpfr_mul_2si(computed.get(), computed.get(), exponent, MPFR_RNDN);
  mpfr_sub(computed.get(), computed.get(), exact.get(), MPFR_RNDN);
  mpfr_div(computed.get(), computed.get(), exact.get(), MPFR_RNDN);
  return std::fabs(mpfr_get_d(computed.get(), MPFR_RNDN));
}

double units_from_log_of_two(const arithmetic::detail::Fixed& value) {
  const WidestRange range;
  Number exact(kFixedBits);
  mpfr_const_log2(exact.get(), MPFR_RNDN);
  return units_between(value, exact.get());
}

double units_from_log(const arithmetic::detail::Fixed& value, double m) {
  const WidestRange range;
  Number exact(kFixedBits);
  mpfr_set_d(exact.get(), m, MPFR_RNDN);
  mpfr_log(exact.get(), exact.get(), MPFR_RNDN);
  return units_between(value, exact.get());
}

double units_from_exponential(const arithmetic::detail::Fixed& value, const arithmetic::detail::Fixed& r) {
  const WidestRange range;
  Number exact(kFixedBits);
  // r enters exactly as the fixed-point number it is, so an error made in reaching r does not
  // count here.
  set_fixed(exact.get(), r);
  mpfr_exp(exact.get(), exact.get(), MPFR_RNDN);
  return units_between(value, exact.get());
}

double units_from_product(const arithmetic::detail::Fixed& value, const arithmetic::detail::Fixed& a,
                          const arithmetic::detail::Fixed& b) {
  const WidestRange range;
  // Two factors of kFixedBits each have a product of at most twice as many bits, so the
  // multiplication is exact.
  Number exact(2 * kFixedBits);
  Number factor(kFixedBits);
  set_fixed(exact.get(), a);
  set_fixed(factor.get(), b);
  mpfr_mul(exact.get(), exact.get(), factor.get(), MPFR_RNDN);
  return units_between(value, exact.get());
}

double units_from_shift(const arithmetic::detail::Fixed& value, const arithmetic::detail::Fixed& a, int bits) {
  const WidestRange range;
  Number exact(kFixedBits);
  set_fixed(exact.get(), a);
  // A negative bits shifts to the right; MPFR only changes the exponent, so bits that value
  // dropped show up as its error.
  mpfr_mul_2si(exact.get(), exact.get(), bits, MPFR_RNDN);
  return units_between(value, exact.get());
}

double units_from_power(const arithmetic::detail::Fixed& value, std::int64_t exponent, double x, double y) {
  const WidestRange range;
  PowerOf power(x, y, kFixedBits);
  // Brings the power down to value's scale, so that the difference comes out in units of value's
  // last limb whatever the exponent.
  mpfr_mul_2si(power.value(), power.value(), static_cast<long>(-exponent), MPFR_RNDN);
  return units_between(value, power.value());
}

// Makes NaNs compare equal whatever their sign or payload, while 0.0 and -0.0 keep different bits.
std::uint64_t bits_of(double value) {
  return std::bit_cast<std::uint64_t>(std::isnan(value) ? std::numeric_limits<double>::quiet_NaN() : value);
}

double double_of(std::uint64_t bits) { return std::bit_cast<double>(bits); }

}  // namespace power_testing
