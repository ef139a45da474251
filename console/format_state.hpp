#pragma once
// The writing side of the console: texts, whole numbers, amounts and results,
// in the format state of standard output.
//
// Settings persist for the rest of the run once made. Only the precision can
// change what is shown, so only it is kept: the width is in force only for
// the amount of an amount line, which passes it on; real numbers are always
// written in fixed notation, since both ways of writing one turn it on first; the
// fill is a space and goes in front; at the precisions in use (2 and 6) the
// point is always written; and the base and its prefix matter only to
// write_hexadecimal, which sets both before it writes, while write_decimal
// and real numbers take no notice of them.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/output_channel.hpp"

namespace console {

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
  // The money format for the rest of the run: precision 2 (fixed notation,
  // show-point and right adjustment need no keeping, see above).
  void set_money_format();
  // The label, the amount in a field of 8 columns, then " Euro"; no line end.
  void write_amount_line(std::string_view label, double amount);
  // x in fixed notation with the precision in force and no width.
  void write_result(double x);

 private:
  // Writes text, preceded by fill characters up to width columns.
  void write_field(std::string_view text, std::size_t width);

  // 8 columns is the width of an amount field, 6 the start precision.
  static constexpr std::size_t kAmountWidth = 8;
  static constexpr int kMoneyPrecision = 2;
  static constexpr int kStartPrecision = 6;

  OutputChannel& channel_;
  int precision_ = kStartPrecision;
};

}  // namespace console
