// Fixed notation, decimal and hexadecimal whole numbers as text, through
// std::to_chars, with our own sign and words for infinities and NaNs.

#include "console/fixed_rendering.hpp"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

namespace console {

namespace {

std::size_t put_text(std::string_view text, char* out) {
  std::copy(text.begin(), text.end(), out);
  return text.size();
}

// The length that to_chars wrote from out on. Every buffer is sized for the
// longest text, so it never runs out of room; if it did, nothing is written.
std::size_t written_from(const char* out, std::to_chars_result result) {
  assert(result.ec == std::errc{});
  return result.ec == std::errc{} ? static_cast<std::size_t>(result.ptr - out) : 0;
}

}  // namespace

std::size_t render_fixed(double value, int precision, char* out) {
  assert(precision >= 0 && precision <= kMaxFixedPrecision);
  // The sign and the words are ours: the library writes "inf" and "nan", and
  // a sign of its own only where it sees one.
  std::size_t length = 0;
  if (std::signbit(value)) out[length++] = '-';
  if (std::isinf(value)) return length + put_text("Infinity", out + length);
  if (std::isnan(value)) return length + put_text("NaN", out + length);
  char* const digits = out + length;
  return length + written_from(digits, std::to_chars(digits, out + kMaxFixedLength, std::fabs(value),
                                                     std::chars_format::fixed, precision));
}

std::size_t render_decimal(std::int32_t value, char* out) {
  return written_from(out, std::to_chars(out, out + kMaxDecimalLength, value));
}

std::size_t render_hexadecimal_digits(std::int32_t value, char* out) {
  // Unsigned, so that a negative number gives its pattern and not a "-".
  constexpr int kBase = 16;
  return written_from(out, std::to_chars(out, out + kMaxHexadecimalLength, static_cast<std::uint32_t>(value), kBase));
}

}  // namespace console
