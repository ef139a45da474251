#pragma once
// What the two pricing dialogues share: the discount category, which the user
// picks from a table of rows that the program writes, and the separator line
// of their summaries.

#include <optional>
#include <span>
#include <string_view>

#include "console/format_state.hpp"
#include "console/reading_state.hpp"

namespace pricing {

struct DiscountRow {
  std::string_view row_text;
  int discount_percentage;
};

// A program's own table, any number of rows: category n is row n - 1.
using DiscountTable = std::span<const DiscountRow>;

// A line end and 31 equals signs, as wide as the label column (16), an amount
// field (8), " Euro" (5) and two columns more.
inline constexpr std::string_view kSeparatorLine = "\n===============================";

// Writes the heading and the rows of table, two line ends, and reads the
// category. Returns the category's discount percentage; for any category
// outside 1 to the number of rows, and when the read failed, writes the
// rejection "Sie haben eine falsche kennziffer eingegeben." and returns
// nothing.
std::optional<int> ask_for_discount_category(console::ReadingState& in, console::FormatState& out,
                                             std::string_view heading, DiscountTable table);

}  // namespace pricing
