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
// How, in three stages (arithmetic/power.cpp, arithmetic/power_stages.hpp):
// 1. A result that is a double, or lies exactly halfway between two, is
//    found exactly, by whole numbers: it can only be (a 2^k-th root of x,
//    with k <= 5)^n with n below 35, or a power of two.
// 2. Otherwise ln x as a double-double, within 2^-71 relative, times y,
//    and e^(y ln x) by Tang's method from a table of 2^(j/128), within
//    2^-77: the value before its last rounding lies within 2^-77 +
//    |y ln x| 2^-71 of x^y, relative (arithmetic/fast_power.cpp derives
//    both bounds term by term). Where both ends of that interval round to
//    the same double (Ziv's test), it is the result. The long check's table
//    (tests/arithmetic/power_long_check.cpp) shows how many pairs it
//    leaves: about one in 4,000 with the bits of x and y uniform, one in
//    500 to 2,000 of whole numbers and short decimals, and one in 240 of
//    results near the largest double.
// 3. Otherwise the same computation in fixed point of 128 bits, then 256,
//    512 and 1024, each within a budget derived from the bounds of its
//    parts (arithmetic/fixed_point.hpp, arithmetic/accurate_power.cpp),
//    until both ends round alike.
//
// What is proven, and what is not: each stage decides only where its bound
// proves the rounding, and each bound is derived in the source and measured
// against MPFR by the tests. A result that is neither a double nor a
// halfway point lies at some distance from every halfway point, so some
// precision decides it; that 1024 bits always suffice is not proven, since
// no one has bounded how near x^y can come to a halfway point over all
// pairs of doubles. No pair is known that needs more than 128 bits. Should
// one reach the end of the precisions, the power is the double nearest to
// its value at 1024 bits, which is right unless x^y lies within about
// 2^-1000 of a halfway point, relative.
//
// Every operation rounds once: the build compiles this without contraction
// into fused multiply-adds and, on 32-bit x86, with SSE2, and the source
// refuses a wider evaluation and fast math (arithmetic/strict_double.hpp);
// where the target has a fused multiply-add in hardware it is used
// explicitly, for an exact product (arithmetic/double_double.hpp). Nothing
// here uses long double, 128-bit integers or a compiler's built-in
// functions, and every whole number that needs 64 bits is a std::int64_t.

namespace arithmetic {

double power(double base, double exponent);

}  // namespace arithmetic
