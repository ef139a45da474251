#pragma once
// The shape of the power's tables, which arithmetic/power_tables_source.cpp
// writes into arithmetic/power_tables.hpp and the power reads.

#include <cstdint>

#include "arithmetic/double_double.hpp"

namespace arithmetic::detail {

// The logarithm's table: x = 2^k z, z in [0.7056, 1.4111), cut into 2^9
// intervals by the 9 bits of z's representation after kLogOffset's. In each
// |r| = |z c - 1| stays below 2^-10, and 1 lies in the middle of its own.
inline constexpr int kLogTableBits = 9;
inline constexpr int kLogTableSize = 1 << kLogTableBits;
inline constexpr std::uint64_t kLogOffset = 0x3fe6940000000000;  // 0.70556640625
struct LogRow {
  double c;
  DoubleDouble log_of_inverse;  // ln(1/c)
};

// ln 2 for the slow path, in limbs of 32 bits after the point, least
// significant first, as many as its finest precision takes.
inline constexpr int kLn2FractionLimbs = 39;

// The exponential's table: 2^(j / 2^7), for e^r with |r| <= ln 2 / 2^8.
inline constexpr int kExpTableBits = 7;
inline constexpr int kExpTableSize = 1 << kExpTableBits;

}  // namespace arithmetic::detail
