#pragma once
// The writing side of the console: texts, whole numbers, amounts and results,
// in the format state of standard output.
//
// The state it keeps is the precision, the one setting that changes what is
// shown. Every other setting never varies (the fill is a space, in front; at
// the precisions in use, 2 and 6, the point is always written) or is set by
// the write that needs it, just before it writes: the amount line's width,
// fixed notation, the hexadecimal base and its prefix.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/output_channel.hpp"

namespace console {

// An amount line: its amount right-aligned in a field of kAmountWidth
// columns, then the money label. A summary's separator spans both.
inline constexpr std::size_t kAmountWidth = 8;
inline constexpr std::string_view kMoneyLabel = " Euro";

class FormatState {
 public:
  explicit FormatState(OutputChannel& channel) : channel_(channel) {}

  void write_text(std::string_view text) { channel_.write(text); }
  // One line end, then a flush.
  void write_line_end();
  void write_decimal(std::int32_t n);
  // "0x" and the lower-case digits of the 32-bit pattern of n, as with the
  // base prefix on and the base hexadecimal.
  void write_hexadecimal(std::int32_t n);
  // The money format for the rest of the run: precision 2.
  void set_money_format();
  // The label, the amount in a field of kAmountWidth columns, then the money
  // label; no line end.
  void write_amount_line(std::string_view label, double amount);
  // x in fixed notation with the precision in force and no width.
  void write_result(double x);

 private:
  // Writes text, preceded by fill characters up to width columns.
  void write_field(std::string_view text, std::size_t width);

  // Two decimals, cents; 6 is the start precision.
  static constexpr int kMoneyPrecision = 2;
  static constexpr int kStartPrecision = 6;

  OutputChannel& channel_;
  int precision_ = kStartPrecision;
};

}  // namespace console
