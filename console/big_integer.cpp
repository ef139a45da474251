/*
 * Exact arithmetic on non-negative integers, held as 32-bit limbs in a fixed array with the lowest
 * limb first. Operations change the number in place and end by trimming zero limbs off the top,
 * because bit_length and compare take the limb count as a measure of size. Nothing is allocated;
 * growth past the capacity is caught only by assertions, so callers must keep within the bounds
 * set in the header. divide_to_small_quotient combines the other operations: it estimates a
 * quotient from the leading bits, then corrects it with exact products.
 */
#include "console/big_integer.hpp"

#include <bit>
#include <cassert>

namespace console {

// Both limbs count as used until trim drops the empty ones: 7 ends with one limb, 0 with none.
BigInteger::BigInteger(std::uint64_t value) {
  limbs_[0] = static_cast<std::uint32_t>(value);
  limbs_[1] = static_cast<std::uint32_t>(value >> kLimbBits);
  size_ = 2;
  trim();
}

void BigInteger::trim() {
  while (size_ > 0 && limbs_[size_ - 1] == 0) --size_;
}

// With two limbs in use and 5 in the top one, this is 32 + 3 = 35.
int BigInteger::bit_length() const {
  if (size_ == 0) return 0;
  return (size_ - 1) * kLimbBits + static_cast<int>(std::bit_width(limbs_[size_ - 1]));
}

// Bits above the limbs in use read as 0.
bool BigInteger::bit(int index) const {
  const int limb = index / kLimbBits;
  if (limb >= size_) return false;
  return (limbs_[limb] >> (index % kLimbBits)) & 1U;
}

// The carry stays below 2^64 throughout, so a limb times the factor plus the carry fits in 96
// bits. What is left at the end adds at most two limbs. Zero has no limbs to multiply and becomes
// the addend.
void BigInteger::multiply_add(std::uint64_t factor, std::uint64_t addend) {
  UInt128 carry = addend;
  for (int i = 0; i < size_; ++i) {
    const UInt128 product = UInt128{limbs_[i]} * factor + carry;
    limbs_[i] = static_cast<std::uint32_t>(product);
    carry = product >> kLimbBits;
  }
  while (carry != 0) {
    assert(size_ < kCapacity);
    limbs_[size_++] = static_cast<std::uint32_t>(carry);
    carry >>= kLimbBits;
  }
  // A factor of 0 leaves zero limbs behind.
  trim();
}

// Multiplies in as few passes as 64-bit factors allow: an exponent of 60 takes two steps of 5^27
// and one of 5^6 = 15625.
void BigInteger::multiply_by_power_of_five(int exponent) {
  // 5^27 is the largest power of five below 2^64.
  constexpr int kLargestStep = 27;
  constexpr std::uint64_t kFiveToThe27 = 7450580596923828125u;
  for (; exponent >= kLargestStep; exponent -= kLargestStep) multiply_add(kFiveToThe27, 0);
  std::uint64_t rest = 1;
  for (; exponent > 0; --exponent) rest *= 5;
  if (rest != 1) multiply_add(rest, 0);
}

void BigInteger::shift_left(int bits) {
  if (size_ == 0 || bits == 0) return;
  const int limb_shift = bits / kLimbBits;
  const int bit_shift = bits % kLimbBits;
  assert(size_ + limb_shift + 1 <= kCapacity);
  // A separate case, since shifting a 32-bit limb by 32 - 0 bits is undefined. Both loops run from
  // the top down, so no limb is overwritten before it has been moved.
  if (bit_shift == 0) {
    for (int i = size_ - 1; i >= 0; --i) limbs_[i + limb_shift] = limbs_[i];
  } else {
    limbs_[size_ + limb_shift] = 0;
    for (int i = size_ - 1; i >= 0; --i) {
      limbs_[i + limb_shift + 1] |= limbs_[i] >> (kLimbBits - bit_shift);
      limbs_[i + limb_shift] = limbs_[i] << bit_shift;
    }
  }
  for (int i = 0; i < limb_shift; ++i) limbs_[i] = 0;
  size_ += limb_shift + 1;
  trim();
}

void BigInteger::shift_right(int bits) {
  const int limb_shift = bits / kLimbBits;
  const int bit_shift = bits % kLimbBits;
  if (limb_shift >= size_) {
    size_ = 0;
    return;
  }
  const int new_size = size_ - limb_shift;
  for (int i = 0; i < new_size; ++i) {
    std::uint32_t limb = limbs_[i + limb_shift] >> bit_shift;
    if (bit_shift != 0 && i + limb_shift + 1 < size_) limb |= limbs_[i + limb_shift + 1] << (kLimbBits - bit_shift);
    limbs_[i] = limb;
  }
  for (int i = new_size; i < size_; ++i) limbs_[i] = 0;
  size_ = new_size;
  trim();
}

// Long division from the top limb down. The remainder stays below the divisor, so each partial
// quotient fits in one limb. For 2^32 / 10 the top limb gives 0 remainder 1, the lower one
// 429496729 remainder 6. The divisor must not be 0.
std::uint32_t BigInteger::divide_small(std::uint32_t divisor) {
  std::uint64_t remainder = 0;
  for (int i = size_ - 1; i >= 0; --i) {
    const std::uint64_t current = (remainder << kLimbBits) | limbs_[i];
    limbs_[i] = static_cast<std::uint32_t>(current / divisor);
    remainder = current % divisor;
  }
  trim();
  return static_cast<std::uint32_t>(remainder);
}

void BigInteger::subtract(const BigInteger& other) {
  std::uint64_t borrow = 0;
  for (int i = 0; i < size_; ++i) {
    // In 64 bits, because a full limb plus the borrow reaches 2^32.
    const std::uint64_t subtrahend = (i < other.size_ ? other.limbs_[i] : 0U) + borrow;
    borrow = subtrahend > limbs_[i] ? 1 : 0;
    limbs_[i] = static_cast<std::uint32_t>((std::uint64_t{limbs_[i]} + (borrow << kLimbBits)) - subtrahend);
  }
  assert(borrow == 0);
  trim();
}

std::uint64_t BigInteger::low_bits() const {
  const std::uint64_t low = size_ > 0 ? limbs_[0] : 0U;
  const std::uint64_t high = size_ > 1 ? limbs_[1] : 0U;
  return low | (high << kLimbBits);
}

// For 40 bits, limb 0 is tested as a whole and bits 32 to 39 one by one. The shift works on a
// copy, so this number stays unchanged.
std::uint64_t BigInteger::bits_above(int bits, bool& lower_bits_set) const {
  const int whole_limbs = bits / kLimbBits;
  lower_bits_set = false;
  for (int i = 0; i < whole_limbs && i < size_; ++i) lower_bits_set = lower_bits_set || limbs_[i] != 0;
  for (int i = whole_limbs * kLimbBits; i < bits; ++i) lower_bits_set = lower_bits_set || bit(i);
  BigInteger shifted = *this;
  shifted.shift_right(bits);
  return shifted.low_bits();
}

// Comparing sizes first is valid only because the top limb in use is non-zero.
int compare(const BigInteger& a, const BigInteger& b) {
  if (a.size_ != b.size_) return a.size_ < b.size_ ? -1 : 1;
  for (int i = a.size_ - 1; i >= 0; --i) {
    if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
  }
  return 0;
}

std::uint64_t divide_to_small_quotient(const BigInteger& numerator, const BigInteger& divisor, bool& remainder_left) {
  // The top 64 bits of the divisor and the top 127 of the numerator give the
  // quotient to within a few units; the exact products then settle it.
  constexpr int kDivisorTopBits = 64;
  // Numerator and divisor are shifted by the same amount, which nearly preserves their ratio. A
  // divisor of up to 64 bits is used whole.
  const int shift = divisor.bit_length() > kDivisorTopBits ? divisor.bit_length() - kDivisorTopBits : 0;
  bool ignored = false;
  const std::uint64_t divisor_top = divisor.bits_above(shift, ignored);
  assert(divisor_top != 0);
  BigInteger numerator_top = numerator;
  numerator_top.shift_right(shift);
  const UInt128 numerator_top_bits =
      (UInt128{numerator_top.bits_above(kDivisorTopBits, ignored)} << kDivisorTopBits) | numerator_top.low_bits();
  // numerator has at most 64 bits more than divisor, so this fits in 65 bits;
  // the true quotient lies below 2^64 and the correction below brings it there.
  const UInt128 estimate = numerator_top_bits / divisor_top;
  // Capped, because an estimate above 64 bits would lose its top bit in the cast.
  std::uint64_t quotient = estimate > ~std::uint64_t{0} ? ~std::uint64_t{0} : static_cast<std::uint64_t>(estimate);

  BigInteger product = divisor;
  product.multiply_add(quotient, 0);
  // Cutting off divisor bits can make the estimate too high. It is lowered first, since subtract
  // needs a product no larger than the numerator. In small numbers, 1000 / 99 with an estimate of
  // 11 gives 1089, so it drops to 10 and 990.
  while (compare(product, numerator) > 0) {
    product.subtract(divisor);
    --quotient;
  }
  BigInteger remainder = numerator;
  remainder.subtract(product);
  // Cutting off numerator bits can make the estimate too low; this raises it until the remainder
  // is below the divisor.
  while (compare(remainder, divisor) >= 0) {
    remainder.subtract(divisor);
    ++quotient;
  }
  remainder_left = !remainder.is_zero();
  return quotient;
}

}  // namespace console
