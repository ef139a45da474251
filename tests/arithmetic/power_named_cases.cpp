// The named cases, by what each one tries.

#include "power_named_cases.hpp"

#include <limits>

namespace power_testing {

namespace {

// Lists pairs x, y with the result their power must have and hands the rows out as one read-only
// span. In power_test.cpp each row becomes a test of its own: where expected holds a number, the
// power must match it bit for bit and must then match MPFR's result too. A row with std::nullopt
// skips the first comparison and rests on MPFR alone, and a row expecting a NaN returns before
// MPFR is asked. The table is a compile-time constant, so it has no state to set up and no order
// of calls to keep.
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// As an expected result this only marks the row: the test asks for some NaN and does not compare
// its bits. If neither operand is a NaN, as for -2 to 0.5, the sign must also be that of 0/0
// computed at run time. As an operand it gives 1 in two rows, to the 0th and as the exponent of 1,
// and a NaN in the others.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// This is 2^1024 - 2^971. Rounding to nearest overflows only from 2^1024 - 2^970 upwards, so the
// row that raises it to the first must give it back unchanged and not infinity.
constexpr double kLargest = std::numeric_limits<double>::max();

// Zeros need their sign here, as the comparison by bits tells -0.0 from 0.0. Hexadecimal literals
// state a double exactly, so an expected value carries no decimal rounding. A tie goes to the even
// neighbour: 3^34 is 16677181699666569, where doubles lie 2 apart, and of ...568 and ...570 the
// first has the even mantissa. Among the subnormals, (3 2^-215)^5 is 243 2^-1075, or 121.5 units
// of 2^-1074, and goes to 122. 3^35 needs 56 bits, so its row leaves the result to MPFR.
constexpr NamedCase kNamedCases[] = {
    // Exact ties, which glibc's pow rounds to the odd neighbour.
    {"a 27-bit number squared is a tie", 1002012.9921875, 2, 1004030036512.546875},
    {"58 to the 11th is a tie", 58, 11, 24986644000165535744.0},
    {"40 to the 23rd is a tie", 40, 23, 7036874417766399409704189641294348288.0},
    // Where MinGW-w64's pow is far off.
    {"1.5 to the 100th", 1.5, 100, 406561177535215232.0},
    {"10 to the 308th", 10, 308, 1e308},
    {"the smallest subnormal", 2, -1074, 0x1p-1074},
    {"half the smallest subnormal is a tie to 0", 2, -1075, 0},
    {"a negative half of it is a tie to minus zero", -0.5, 1075, -0.0},
    {"the largest double to the first", kLargest, 1, kLargest},
    {"the largest square below the largest double", 0x1.fffffffffffffp+511, 2, 0x1.ffffffffffffep+1023},
    {"2 to the 1024th overflows", 2, 1024, kInfinity},
    // 2^(1024 - 2^-43) = 2^1024 (1 - 2^-43 ln 2 + ...), 709.78 units of 2^971 below 2^1024.
    {"just below 2 to the 1024th", 2, 0x1.fffffffffffffp+9, 0x1.ffffffffffd3ap+1023},
    {"minus 2 to the 1025th overflows negative", -2, 1025, -kInfinity},
    {"1 minus 2^-53 to the minus 1st rounds up", 1 - 0x1p-53, -1, 1 + 0x1p-52},
    {"a square root", 2, 0.5, 0x1.6a09e667f3bcdp+0},
    {"an exact root", 9, 1.5, 27},
    {"a negative base to a whole power", -2, 3, -8},
    {"a negative base to an even power", -3, 2, 9},
    {"a subnormal base", 0x1p-1070, 0.5, 0x1p-535},
    // Where long has 32 bits, e y once overflowed and the two swapped.
    {"2^200 to 4095 2^12 overflows", 0x1p200, 16773120, kInfinity},
    {"2^-200 to 4095 2^12 underflows", 0x1p-200, 16773120, 0.0},
    {"2^-1 to minus 2^11 + 1 overflows", 0.5, -2049, kInfinity},
    {"2^-1074 to 2047 2^10 underflows", 0x1p-1074, 2096128, 0.0},
    {"2^-1073 to minus 2047 2^10 overflows", 0x1p-1073, -2096128, kInfinity},
    // Powers of two at the edges of the range.
    {"8 to the 341st is 2^1023", 8, 341, 0x1p1023},
    {"4 to the 512th overflows", 4, 512, kInfinity},
    {"a quarter to the 537th is the smallest subnormal", 0.25, 537, 0x1p-1074},
    {"2^-358 cubed is the smallest subnormal", 0x1p-358, 3, 0x1p-1074},
    {"the smallest subnormal's square root", 0x1p-1074, 0.5, 0x1p-537},
    {"2^64 to the 1/64th", 0x1p64, 0.015625, 2},
    // Exact results in the subnormal range, rounded as any other.
    {"a half to the 1073rd is two units", 0.5, 1073, 0x1p-1073},
    {"3 2^-539 squared rounds up to the smallest subnormal", 0x1.8p-538, 2, 0x1p-1074},
    {"3 2^-215 to the 5th ties to 122 units", 0x1.8p-214, 5, 0x1.e8p-1068},
    {"an exact square just below the smallest normal", 0x1.ffffff8p-512, 2, 0x0.ffffff8000001p-1022},
    {"2^-511 squared is the smallest normal", 0x1p-511, 2, 0x1p-1022},
    // Results in [2^-1022, 2^-1021), once rounded by the subnormals' rule.
    {"a square just above the smallest normal rounds down", 0x1.43a8900bc6605p-511, 2, 0x1.9932ca7b1718ap-1022},
    // The exact stage's largest exponent: 3^34 has 54 bits, a tie.
    {"3 to the 34th is a tie", 3, 34, 16677181699666568.0},
    {"3 to the 35th", 3, 35, std::nullopt},
    // Negative bases and odd exponents on both sides of 2^52 and 2^53.
    {"minus 1 to 2^52 + 1", -1, 0x1p52 + 1, -1.0},
    {"minus 1 to 2^53 - 1", -1, 0x1p53 - 1, -1.0},
    {"minus 1 to 2^53", -1, 0x1p53, 1.0},
    {"minus 1 to 2^53 + 2", -1, 0x1p53 + 2, 1.0},
    {"minus 2 to 2^52 + 1 overflows negative", -2, 0x1p52 + 1, -kInfinity},
    {"minus 2 to 2^53 overflows positive", -2, 0x1p53, kInfinity},
    {"minus a half to 2^52 + 1 is minus zero", -0.5, 0x1p52 + 1, -0.0},
    {"minus a half to minus 2^53 - 2 overflows positive", -0.5, -(0x1p53 + 2), kInfinity},
    {"minus 1 - 2^-52 to 2^52 + 1 is about minus e", -(1 + 0x1p-52), 0x1p52 + 1, -0x1.5bf0a8b14576ap+1},
    {"minus 1 - 2^-52 to 2^52 + 2 is about e", -(1 + 0x1p-52), 0x1p52 + 2, std::nullopt},
    // Bases near 1 with huge exponents.
    {"1 + 2^-52 to 2^52 is about e", 1 + 0x1p-52, 0x1p52, 0x1.5bf0a8b145769p+1},
    {"1 - 2^-53 to minus 2^53 is about e", 1 - 0x1p-53, -0x1p53, 0x1.5bf0a8b14576ap+1},
    {"1 + 2^-52 to 2^61", 1 + 0x1p-52, 0x1p61, std::nullopt},
    {"1 - 2^-53 to 2^62", 1 - 0x1p-53, 0x1p62, std::nullopt},
    // The special values of C99's Annex F.
    {"any number to the 0th", 7, 0, 1},
    {"NaN to the 0th", kNaN, 0, 1},
    {"1 to a NaN", 1, kNaN, 1},
    {"1 to infinity", 1, kInfinity, 1},
    {"minus 1 to infinity", -1, kInfinity, 1},
    {"minus 1 to minus infinity", -1, -kInfinity, 1},
    {"plus zero to a negative odd number", 0.0, -3, kInfinity},
    {"minus zero to a negative odd number", -0.0, -3, -kInfinity},
    {"minus zero to a negative even number", -0.0, -2, kInfinity},
    {"minus zero to a negative fraction", -0.0, -0.5, kInfinity},
    {"minus zero to minus infinity", -0.0, -kInfinity, kInfinity},
    {"plus zero to a positive odd number", 0.0, 3, 0.0},
    {"minus zero to a positive odd number", -0.0, 3, -0.0},
    {"minus zero to a positive even number", -0.0, 2, 0.0},
    {"minus zero to a positive fraction", -0.0, 0.5, 0.0},
    {"below 1 to infinity", 0.5, kInfinity, 0.0},
    {"above 1 to infinity", 2, kInfinity, kInfinity},
    {"below 1 to minus infinity", -0.5, -kInfinity, kInfinity},
    {"above 1 to minus infinity", -2, -kInfinity, 0.0},
    {"minus infinity to a negative odd number", -kInfinity, -3, -0.0},
    {"minus infinity to a negative even number", -kInfinity, -2, 0.0},
    {"minus infinity to a positive odd number", -kInfinity, 3, -kInfinity},
    {"minus infinity to a positive fraction", -kInfinity, 0.5, kInfinity},
    {"plus infinity to a negative number", kInfinity, -1, 0.0},
    {"plus infinity to a positive number", kInfinity, 0.5, kInfinity},
    {"a negative base to a fraction", -2, 0.5, kNaN},
    {"a negative base to a third", -8, 1.0 / 3, kNaN},
    {"NaN to a power", kNaN, 1, kNaN},
    {"a number to a NaN", 2, kNaN, kNaN},
};

}  // namespace

// The span points into an array with static storage, so it stays valid for the whole run and a
// caller may keep it. The array is constant-initialized and can be read even while other files'
// globals are still being set up. Its length follows from the rows, so a new row needs no count
// changed.
std::span<const NamedCase> named_cases() { return kNamedCases; }

}  // namespace power_testing
