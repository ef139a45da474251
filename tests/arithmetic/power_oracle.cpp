// The oracle: mpfr_pow at the doubles' precision and exponent range, and
// mpfr_subnormalize for the results below 2^-1022.

#include "power_oracle.hpp"

#include <mpfr.h>

#include <bit>
#include <cmath>
#include <limits>

namespace power_testing {

namespace {

// The doubles' exponent range in MPFR's terms, whose mantissas lie in
// [1/2, 1): the smallest subnormal is 2^-1074 = 0.5 2^-1073.
constexpr long kLeastExponent = -1073;
constexpr long kGreatestExponent = 1024;
// Far more than any error measured: 2^-300.
constexpr mpfr_prec_t kMeasuringBits = 320;

// MPFR's widest exponent range while it stands, so that no value of a
// measurement is out of range; the range before it afterwards.
class WidestRange {
 public:
  WidestRange() : least_(mpfr_get_emin()), greatest_(mpfr_get_emax()) {
    mpfr_set_emin(mpfr_get_emin_min());
    mpfr_set_emax(mpfr_get_emax_max());
  }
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
    mpfr_inits2(std::numeric_limits<double>::digits, base, exponent, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_d(base, x, MPFR_RNDN);
    mpfr_set_d(exponent, y, MPFR_RNDN);
    mpfr_init2(value_, bits);
    inexact_ = mpfr_pow(value_, base, exponent, MPFR_RNDN);
    mpfr_clears(base, exponent, static_cast<mpfr_ptr>(nullptr));
  }
  ~PowerOf() { mpfr_clear(value_); }
  PowerOf(const PowerOf&) = delete;
  PowerOf& operator=(const PowerOf&) = delete;

  mpfr_ptr value() { return value_; }
  int inexact() const { return inexact_; }

 private:
  mpfr_t value_;
  int inexact_ = 0;
};

}  // namespace

void use_the_doubles_range() {
  mpfr_set_emin(kLeastExponent);
  mpfr_set_emax(kGreatestExponent);
}

double correctly_rounded_power(double x, double y) {
  PowerOf power(x, y, std::numeric_limits<double>::digits);
  mpfr_subnormalize(power.value(), power.inexact(), MPFR_RNDN);
  return mpfr_get_d(power.value(), MPFR_RNDN);
}

bool has_at_most_54_bits(double x, double y) {
  const WidestRange range;
  return PowerOf(x, y, std::numeric_limits<double>::digits + 1).inexact() == 0;
}

double relative_error(double value_high, double value_low, int exponent, double x, double y) {
  const WidestRange range;
  PowerOf power(x, y, kMeasuringBits);
  mpfr_t value;
  mpfr_init2(value, kMeasuringBits);
  mpfr_set_d(value, value_high, MPFR_RNDN);
  mpfr_add_d(value, value, value_low, MPFR_RNDN);
  mpfr_mul_2si(value, value, exponent, MPFR_RNDN);
  mpfr_sub(value, value, power.value(), MPFR_RNDN);
  mpfr_div(value, value, power.value(), MPFR_RNDN);
  const double error = std::fabs(mpfr_get_d(value, MPFR_RNDN));
  mpfr_clear(value);
  return error;
}

std::uint64_t bits_of(double value) {
  return std::bit_cast<std::uint64_t>(std::isnan(value) ? std::numeric_limits<double>::quiet_NaN() : value);
}

double double_of(std::uint64_t bits) { return std::bit_cast<double>(bits); }

}  // namespace power_testing
