#pragma once
// MPFR as the oracle of the power: the double nearest to x^y, rounded as
// the doubles round, subnormals included, and how far a value is from
// the exact power.

#include <cstdint>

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

// The bits of a double, every NaN as one.
std::uint64_t bits_of(double value);
double double_of(std::uint64_t bits);

}  // namespace power_testing
