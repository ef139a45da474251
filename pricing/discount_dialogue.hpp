#pragma once
// What the two pricing dialogues share: the discount category, which the user
// picks from a table of rows that the program writes, and the separator line
// of their summaries.

#include <cstddef>
#include <optional>
#include <string_view>

#include "console/format_state.hpp"
#include "console/reading_state.hpp"
#include "pricing/discount.hpp"

namespace pricing {

// The labels of a summary end in tabs that reach column 17: two tab stops of
// eight columns each.
inline constexpr std::size_t kLabelColumns = 16;
// Columns that the separator reaches beyond the money label.
inline constexpr std::size_t kSeparatorOverhang = 2;

// A line end and the equals signs that span a summary's line: the label
// column, the amount field, the money label and the overhang.
inline constexpr std::string_view kSeparatorLine = "\n===============================";
static_assert(kSeparatorLine.size() ==
                  1 + kLabelColumns + console::kAmountWidth + console::kMoneyLabel.size() + kSeparatorOverhang,
              "the separator must span the label column, the amount field, the money label and the overhang");

// Writes the heading and the rows of table, two line ends, and reads the
// category. Returns the category's discount percentage; for any category
// outside 1 to the number of rows, and when the read failed, writes the
// rejection "Sie haben eine falsche kennziffer eingegeben." and returns
// nothing.
std::optional<int> ask_for_discount_category(console::ReadingState& in, console::FormatState& out,
                                             std::string_view heading, DiscountTable table);

}  // namespace pricing
