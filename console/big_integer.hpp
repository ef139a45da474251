#pragma once
// A non-negative integer of bounded size, for the exact steps of reading and
// writing doubles. Only the operations those two need are here.

#include <array>
#include <cstdint>

namespace console {

// The compilers' 128-bit integer, for exact 64 x 64-bit products and 128 / 64-bit
// divisions; __extension__ keeps -Wpedantic quiet about it.
__extension__ typedef unsigned __int128 UInt128;

// Significant decimal digits the reader keeps of one number. A halfway point
// between two adjacent doubles has at most 767 significant digits, so from 768
// on a further digit can only tell "a little more"; 800 leaves a margin.
inline constexpr int kMaxSignificantDigits = 800;

// Bits of the largest integer the conversions build: the reader divides a
// number of kMaxSignificantDigits digits, or 5^m shifted 63 bits further for a
// 64-bit quotient, with m up to kMaxSignificantDigits + 323 (the smallest
// subnormal is 4.9e-324). log2(10) < 3.322 and log2(5) < 2.322 bound the bit
// counts; one limb more leaves room for a carry.
inline constexpr int kDigitsBits = kMaxSignificantDigits * 3322 / 1000 + 1;
inline constexpr int kShiftedPowerOfFiveBits = (kMaxSignificantDigits + 323) * 2322 / 1000 + 1 + 63;
inline constexpr int kMaxBigIntegerBits =
    (kDigitsBits > kShiftedPowerOfFiveBits ? kDigitsBits : kShiftedPowerOfFiveBits) + 32;

class BigInteger {
 public:
  static constexpr int kLimbBits = 32;
  static constexpr int kCapacity = (kMaxBigIntegerBits + kLimbBits - 1) / kLimbBits;

  BigInteger() = default;
  explicit BigInteger(std::uint64_t value);

  bool is_zero() const { return size_ == 0; }
  int bit_length() const;
  bool bit(int index) const;

  // this = this * factor + addend
  void multiply_add(std::uint64_t factor, std::uint64_t addend);
  void multiply_by_power_of_five(int exponent);
  void shift_left(int bits);
  void shift_right(int bits);
  // Replaces this by this / divisor and returns the remainder.
  std::uint32_t divide_small(std::uint32_t divisor);
  // this -= other; other must not exceed this.
  void subtract(const BigInteger& other);

  // The low 64 bits.
  std::uint64_t low_bits() const;
  // this >> bits, truncated to its low 64 bits, with whether any bit shifted out was set.
  std::uint64_t bits_above(int bits, bool& lower_bits_set) const;

  friend int compare(const BigInteger& a, const BigInteger& b);

 private:
  void trim();

  std::array<std::uint32_t, kCapacity> limbs_{};
  int size_ = 0;  // limbs in use; the top one is non-zero
};

// The quotient of numerator / divisor, which must be below 2^64, with whether
// the division left a remainder. The numerator must have 63 or 64 bits more
// than the divisor.
std::uint64_t divide_to_small_quotient(const BigInteger& numerator, const BigInteger& divisor, bool& remainder_left);

}  // namespace console
