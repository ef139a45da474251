// The generator of the power's tables: every entry computed to 320 bits by
// the fixed-point logarithm and exponential, then rounded to doubles, so
// that no table is typed by hand. The copies test holds arithmetic/
// power_tables.hpp to what this writes, and the bless target writes it.

#include "arithmetic/power_tables_source.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "arithmetic/fixed_point.hpp"
#include "arithmetic/power_table_layout.hpp"

namespace arithmetic::detail {

namespace {

// 320 bits: far more than the 106 of a double-double, so that each entry is
// the double-double nearest to its value.
constexpr int kTableFractionLimbs = 10;

// A double as a hexadecimal literal, exactly, the same on every platform.
std::string literal(double value) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  std::string text = (bits >> 63) != 0 ? "-" : "";
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0 && fraction == 0) return text + "0x0p+0";
  // Only normal numbers stand in the tables.
  const char* const digits = "0123456789abcdef";
  text += "0x1.";
  for (int shift = 48; shift >= 0; shift -= 4) text += digits[(fraction >> shift) & 0xf];
  const int exponent = biased - 1023;
  text += exponent < 0 ? "p-" : "p+";
  text += std::to_string(exponent < 0 ? -exponent : exponent);
  return text;
}

// value as the double-double nearest to it: its nearest double, and the
// nearest double to the rest.
DoubleDouble split(const Fixed& value) {
  const double high = nearest_double(value);
  const double low = nearest_double(value - fixed_from_double(high, value.fraction_limbs));
  return {high, low};
}

// A double of value's leading `bits` bits, the rest zero: its products by
// whole numbers below 2^(53 - bits) are exact.
double leading_bits(const Fixed& value, int bits, int exponent) {
  // value * 2^(bits - exponent) lies in [2^(bits - 1), 2^bits).
  return std::ldexp(static_cast<double>(rounded_mantissa(value, bits - exponent)), exponent - bits);
}

}  // namespace

std::string power_tables_source() {
  const Fixed ln2 = log_of_two(kTableFractionLimbs);
  std::string text =
      "#pragma once\n"
      "// The tables of the power, written by arithmetic/power_tables_source.cpp: do not\n"
      "// edit them; the bless target writes them anew.\n"
      "// clang-format off\n\n"
      "#include \"arithmetic/power_table_layout.hpp\"\n\n"
      "namespace arithmetic::detail {\n\n";

  // ln 2 in two parts, the first of 42 bits, so that k * its first part is
  // exact for every |k| below 2^11.
  const double ln2_high = leading_bits(ln2, 42, 0);
  const double ln2_low = nearest_double(ln2 - fixed_from_double(ln2_high, kTableFractionLimbs));
  text += "inline constexpr double kLn2High = " + literal(ln2_high) + ";\n";
  text += "inline constexpr double kLn2Low = " + literal(ln2_low) + ";\n";
  // ln 2 / N in three parts, the first of 35 bits, so that k * it is exact
  // for every |k| below 2^18; and N / ln 2, near enough to choose k.
  const Fixed step = scaled(ln2, -kExpTableBits);
  const double step_high = leading_bits(step, 35, -kExpTableBits);
  const Fixed step_rest = step - fixed_from_double(step_high, kTableFractionLimbs);
  const double step_middle = nearest_double(step_rest);
  const double step_low = nearest_double(step_rest - fixed_from_double(step_middle, kTableFractionLimbs));
  text += "inline constexpr double kExpStepHigh = " + literal(step_high) + ";\n";
  text += "inline constexpr double kExpStepMiddle = " + literal(step_middle) + ";\n";
  text += "inline constexpr double kExpStepLow = " + literal(step_low) + ";\n";
  text += "inline constexpr double kExpStepsPerUnit = " +
          literal(static_cast<double>(kExpTableSize) / nearest_double(ln2)) + ";\n\n";
  // ln 2 to the slow path's finest precision, within 2 units of its last limb.
  const Fixed fine_ln2 = log_of_two(kLn2FractionLimbs);
  text += "// ln 2 in limbs of 32 bits after the point, least significant first.\n";
  text += "inline constexpr std::uint32_t kLn2Limbs[kLn2FractionLimbs] = {";
  for (int limb = 0; limb < kLn2FractionLimbs; ++limb) {
    char word[16];
    std::snprintf(word, sizeof word, "%s0x%08lx", limb % 6 == 0 ? "\n    " : " ",
                  static_cast<unsigned long>(fine_ln2.limbs[limb]));
    text += word;
    text += ",";
  }
  text += "\n};\n\n";

  // For each interval of z, the c of the table and ln(1/c). The interval
  // that holds 1 takes c = 1, so that ln x for x near 1 is ln(1 + (x - 1))
  // alone, without a table's value to cancel.
  text += "// Each interval i of z: {c, ln(1/c) as a double-double}; r = z c - 1 is small.\n";
  text += "inline constexpr LogRow kLogRows[kLogTableSize] = {\n";
  for (int i = 0; i < kLogTableSize; ++i) {
    const double low =
        std::bit_cast<double>(kLogOffset + (std::uint64_t{static_cast<unsigned>(i)} << (52 - kLogTableBits)));
    const double high =
        std::bit_cast<double>(kLogOffset + (std::uint64_t{static_cast<unsigned>(i) + 1} << (52 - kLogTableBits)));
    const double c = low <= 1 && 1 < high ? 1 : 2 / (low + high);
    const DoubleDouble log = split(-log_of(c, kTableFractionLimbs));
    text += "    {" + literal(c) + ", {" + literal(log.hi) + ", " + literal(log.lo) + "}},\n";
  }
  text += "};\n\n";

  text += "// 2^(j / N) as a double-double, for j = 0 to N - 1.\n";
  text += "inline constexpr DoubleDouble kExp2Rows[kExpTableSize] = {\n";
  for (int j = 0; j < kExpTableSize; ++j) {
    const DoubleDouble power = split(exponential_of(times(step, static_cast<std::uint32_t>(j)), kTableFractionLimbs));
    text += "    {" + literal(power.hi) + ", " + literal(power.lo) + "},\n";
  }
  text += "};\n\n}  // namespace arithmetic::detail\n";
  return text;
}

}  // namespace arithmetic::detail
