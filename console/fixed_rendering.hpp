#pragma once
// Rendering numbers as text, with no I/O: the digits of the console output.
//
// Rounding contract of render_fixed: the digits are those of the exact binary
// value of the double, rounded to `precision` decimals with an exact tie going
// to the even last digit (0.125 gives 0.12, 2.675 gives 2.67 because its double
// lies below the tie, 1e23 gives the 23 digits of its double). A "-" stands
// whenever the sign bit is set, negative zero and NaNs included; infinities
// are written "Infinity", NaNs "NaN", with no decimals.

#include <cstddef>
#include <cstdint>
#include <limits>

namespace console {

// Every double is a multiple of 2^-1074, so its exact value has at most 1074
// decimals; more would only be zeros.
inline constexpr int kMaxFixedPrecision = 1074;
// Sign, the 309 integer digits of the largest double, the point, the decimals.
inline constexpr std::size_t kMaxFixedLength =
    1 + (std::numeric_limits<double>::max_exponent10 + 1) + 1 + kMaxFixedPrecision;
// Sign and the ten digits of 2^31.
inline constexpr std::size_t kMaxDecimalLength = 1 + std::numeric_limits<std::int32_t>::digits10 + 1;
// Eight hexadecimal digits of a 32-bit pattern.
inline constexpr std::size_t kMaxHexadecimalLength = 32 / 4;

// Each writes into out (of at least the named length) and returns the length.
// precision must lie in 0..kMaxFixedPrecision; with 0 no point is written.
std::size_t render_fixed(double value, int precision, char* out);
std::size_t render_decimal(std::int32_t value, char* out);
// Lower-case digits of the 32-bit two's-complement pattern, no prefix.
std::size_t render_hexadecimal_digits(std::int32_t value, char* out);

}  // namespace console
