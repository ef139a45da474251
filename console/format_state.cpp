// The writes of the console output in its format state.

#include "console/format_state.hpp"

#include <cassert>

#include "console/fixed_rendering.hpp"

namespace console {

void FormatState::write_field(std::string_view text, std::size_t width) {
  constexpr std::string_view kFill = "        ";
  static_assert(kFill.size() == kAmountWidth);
  assert(width <= kAmountWidth);
  // A text that fills the field or exceeds it is written whole, without fill: "12.50" gets three
  // spaces in front, "123456.00" none and runs one column past. A width beyond the length of kFill
  // would get too few spaces, hence the assertion.
  if (text.size() < width) channel_.write(kFill.substr(0, width - text.size()));
  channel_.write(text);
}

void FormatState::write_line_end() {
  channel_.write("\n");
  channel_.flush();
}

void FormatState::write_decimal(std::int32_t n) {
  char digits[kMaxDecimalLength];
  channel_.write(std::string_view(digits, render_decimal(n, digits)));
}

void FormatState::write_hexadecimal(std::int32_t n) {
  constexpr std::size_t kPrefixLength = 2;
  // Room for the longest result and no terminator, as the view carries the length: -1 fills all
  // ten characters with "0xffffffff".
  char text[kPrefixLength + kMaxHexadecimalLength] = {'0', 'x'};
  const std::size_t length = render_hexadecimal_digits(n, text + kPrefixLength);
  channel_.write(std::string_view(text, kPrefixLength + length));
}

void FormatState::set_money_format() { precision_ = kMoneyPrecision; }

void FormatState::write_amount_line(std::string_view label, double amount) {
  write_text(label);
  char digits[kMaxFixedLength];
  // Six decimals until set_money_format has run, two from then on, as in write_result.
  write_field(std::string_view(digits, render_fixed(amount, precision_, digits)), kAmountWidth);
  write_text(kMoneyLabel);
}

void FormatState::write_result(double x) {
  char digits[kMaxFixedLength];
  channel_.write(std::string_view(digits, render_fixed(x, precision_, digits)));
}

}  // namespace console
