#pragma once
// The power x^y of two doubles, correctly rounded: the double nearest to the
// exact value, ties to even, on every target and with every compiler and
// math library, for every pair of doubles. The platforms' pow is not
// correctly rounded, and two of them differ in the digits they give, so the
// calculator computes its power here.
//
// The contract:
// - x > 0 and y finite: the double nearest to x^y. Subnormal results are
//   rounded as any other; a result of (2 - 2^-53) 2^1023 and a half unit
//   more or beyond is +infinity, one of 2^-1075 or below is +0.
// - x < 0 and y a whole number: the same for |x|^y, negative where y is odd.
// - x < 0 finite and y finite but not a whole number: the processor's
//   default NaN, made at run time by an invalid operation as the math
//   libraries make it, so that its sign is the processor's own: set on x86,
//   clear on arm64.
// - The special values as C99's Annex F and IEEE 754 give them: x^0 = 1 and
//   1^y = 1 for every x and y, NaN too; (-1)^(+-infinity) = 1; (+-0)^y is
//   +-infinity for y < 0 and +-0 for y > 0, the sign kept where y is an odd
//   whole number; x^(+infinity) is +infinity for |x| > 1 and +0 for |x| < 1,
//   x^(-infinity) the other way round; (+infinity)^y and (-infinity)^y as
//   (+-0)^(-y); a NaN operand otherwise gives a NaN.
//
// How, in three stages (arithmetic/power.cpp):
// 1. A result that is a double, or lies exactly halfway between two, is
//    found exactly, by whole numbers: it can only be (a 2^k-th root of x,
//    with k <= 5)^n with n below 35, or a power of two.
// 2. Otherwise ln x as a double-double, with a relative error below 2^-72,
//    times y, and e^(y ln x) by Tang's method from a table of 2^(j/128):
//    the value before its last rounding has a relative error below
//    2^-77 + |y ln x| 2^-71. Where both ends of that interval round to the
//    same double (Ziv's test), it is the result: all but about one pair in
//    2^15 of the kinds that a user types.
// 3. Otherwise the same computation in fixed point of 128 bits, then 256,
//    512 and 1024, each with its error bound (arithmetic/fixed_point.hpp),
//    until both ends round alike. A result that is neither a double nor a
//    halfway point lies at a distance from every halfway point, so some
//    precision decides it.
// Every operation rounds once: the build compiles this without contraction
// into fused multiply-adds and, on 32-bit x86, with SSE2; where the target
// has a fused multiply-add in hardware it is used explicitly, for an exact
// product (arithmetic/double_double.hpp). Nothing here uses long double,
// 128-bit integers or a compiler's built-in functions.

namespace arithmetic {

double power(double base, double exponent);

}  // namespace arithmetic
