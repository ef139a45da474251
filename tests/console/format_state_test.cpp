// The writes of the console output and their settings, into memory.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "console/format_state.hpp"
#include "console/output_channel.hpp"

namespace {

using console::FormatState;
using console::OutputChannel;

// Members are initialized in the order they are declared: channel is built on memory and format on
// channel, so this order must stay.
struct Written {
  char memory[1024];
  OutputChannel channel{memory};
  FormatState format{channel};
  // What has been delivered so far.
  std::string output() const { return std::string(channel.delivered()); }
  // Flushed, so that it holds everything written.
  std::string all() {
    // Text without a line end is still pending in the channel, and delivered() would not show it.
    channel.flush();
    return output();
  }
};

TEST(FormatState, AmountLinesInTheMoneyFormat) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  struct AmountCase {
    double amount;
    const char* field;
  };
  // The field is right-aligned in eight characters: 49.75 gets three spaces in front, while
  // 1234567.25 needs ten and is written whole. 0.125 is an exact tie and goes to the even digit,
  // 0.12.
  const AmountCase cases[] = {
      {49.75, "   49.75"},        {0, "    0.00"},        {-49.75, "  -49.75"},     {99999.995, "99999.99"},
      {1234567.25, "1234567.25"}, {-0.0, "   -0.00"},     {-0.001, "   -0.00"},     {0.125, "    0.12"},
      {115.42, "  115.42"},       {infinity, "Infinity"}, {-infinity, "-Infinity"}, {nan, "     NaN"},
      {-nan, "    -NaN"},
  };
  for (const AmountCase& test : cases) {
    SCOPED_TRACE(test.field);
    Written written;
    written.format.set_money_format();
    written.format.write_amount_line("\n\nEndpreis:\t", test.amount);
    // The amount ends at " Euro": no line end follows, despite the method's name.
    EXPECT_EQ(written.all(), std::string("\n\nEndpreis:\t") + test.field + " Euro");
  }
}

TEST(FormatState, ResultsAndConversionsKeepTheirLookAcrossEachOther) {
  Written written;
  written.format.write_hexadecimal(255);
  written.format.write_text("|");
  written.format.write_result(3);
  written.format.write_text("|");
  written.format.write_hexadecimal(255);
  written.format.write_text("|");
  written.format.write_hexadecimal(0);
  written.format.write_text("|");
  // The product is negative zero, whose sign must survive into the text.
  written.format.write_result(0.0 * -5.0);
  written.format.write_text("|");
  // The smallest value has no positive counterpart in 32 bits, so negating it there would
  // overflow.
  written.format.write_decimal(std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(written.all(), "0xff|3.000000|0xff|0x0|-0.000000|-2147483648");
}

// The precision in force is the money format's once it is set.
TEST(FormatState, ResultsTakeThePrecisionInForce) {
  Written written;
  written.format.write_result(3);
  written.format.write_text("|");
  written.format.set_money_format();
  written.format.write_result(3);
  EXPECT_EQ(written.all(), "3.000000|3.00");
}

// The amount 1.00 is padded with four spaces to eight characters; the 7 and the text after it must
// come out unpadded.
TEST(FormatState, WidthIsUsedUpByOneOutput) {
  Written written;
  written.format.set_money_format();
  written.format.write_amount_line("a:", 1);
  written.format.write_decimal(7);
  written.format.write_text("\t+");
  EXPECT_EQ(written.all(), "a:    1.00 Euro7\t+");
}

TEST(FormatState, LineEndsFlushAndNothingElseDoes) {
  Written written;
  written.format.write_text("prompt:\t");
  written.format.write_decimal(1);
  // Checked with output(), since all() would flush and hide whether the writes had done so
  // themselves.
  EXPECT_EQ(written.output(), "");
  written.format.write_line_end();
  EXPECT_EQ(written.output(), "prompt:\t1\n");
}

}  // namespace
