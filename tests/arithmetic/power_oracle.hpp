#pragma once
// MPFR as the oracle of the power: the double nearest to x^y, rounded as
// the doubles round, subnormals included, and how far a value is from
// the exact power.

#include <cstdint>

#include "arithmetic/double_double.hpp"
#include "arithmetic/fixed_point.hpp"

namespace power_testing {

// Sets MPFR's exponent range to the doubles' on this thread; each thread
// that asks the oracle calls it first.
void use_the_doubles_range();

double correctly_rounded_power(double x, double y);
// Whether x^y is a dyadic number of at most 54 significant bits: a double,
// or halfway between two, or beyond their range.
bool has_at_most_54_bits(double x, double y);
// |value 2^exponent - x^y| / |x^y|, for a finite nonzero x^y.
double relative_error(double value_high, double value_low, int exponent, double x, double y);

// How far value 2^exponent, value in [1, 2), lies from the nearest halfway
// point between two doubles, in units in the last place: 0 for a halfway
// point, 1/2 for a double.
double halfway_distance(const arithmetic::detail::Fixed& value, std::int64_t exponent);

// The errors of the fast path's logarithm and exponential, relative:
// |hi + lo - ln x| / |ln x| and |(hi + lo) 2^exponent - e^z| / e^z for
// z = z_hi + z_lo.
double log_relative_error(const arithmetic::detail::DoubleDouble& log, double x);
double exponential_relative_error(const arithmetic::detail::DoubleDouble& value, int exponent,
                                  const arithmetic::detail::DoubleDouble& z);

// The errors of the fixed-point functions and of the slow path's value, in
// units of the last fraction limb of the value: |value - exact| / u.
double units_from_log_of_two(const arithmetic::detail::Fixed& value);
double units_from_log(const arithmetic::detail::Fixed& value, double m);
double units_from_exponential(const arithmetic::detail::Fixed& value, const arithmetic::detail::Fixed& r);
double units_from_product(const arithmetic::detail::Fixed& value, const arithmetic::detail::Fixed& a,
                          const arithmetic::detail::Fixed& b);
double units_from_shift(const arithmetic::detail::Fixed& value, const arithmetic::detail::Fixed& a, int bits);
// value 2^exponent against x^y.
double units_from_power(const arithmetic::detail::Fixed& value, std::int64_t exponent, double x, double y);

// The bits of a double, every NaN as one.
std::uint64_t bits_of(double value);
double double_of(std::uint64_t bits);

}  // namespace power_testing
