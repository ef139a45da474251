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

namespace console {

// 10^19 is the largest power of ten below 2^64, which the decimals are kept in.
inline constexpr int kMaxFixedPrecision = 19;
// Sign, the 309 integer digits of the largest double, the point, the decimals.
inline constexpr std::size_t kMaxFixedLength = 1 + 309 + 1 + kMaxFixedPrecision;
// Sign and the ten digits of 2^31.
inline constexpr std::size_t kMaxDecimalLength = 11;
// Eight hexadecimal digits of a 32-bit pattern.
inline constexpr std::size_t kMaxHexadecimalLength = 8;

// Each writes into out (of at least the named length) and returns the length.
// precision must lie in 0..kMaxFixedPrecision; with 0 no point is written.
std::size_t render_fixed(double value, int precision, char* out);
std::size_t render_decimal(std::int32_t value, char* out);
// Lower-case digits of the 32-bit two's-complement pattern, no prefix.
std::size_t render_hexadecimal_digits(std::int32_t value, char* out);

}  // namespace console
