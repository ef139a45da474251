// The discount category of orderprice and premium: its table, its read and
// its rejection.

#include "pricing/discount_dialogue.hpp"

#include <cstdint>

namespace pricing {

std::optional<int> ask_for_discount_category(console::ReadingState& in, console::FormatState& out,
                                             std::string_view heading, DiscountTable table) {
  out.write_text(heading);
  for (const DiscountRow& row : table) out.write_text(row.row_text);
  out.write_line_end();
  out.write_line_end();
  // A read that fails leaves the 0, which is rejected like any category
  // outside the table; so is every category after a failed earlier read.
  std::int32_t category = 0;
  in.read_whole_number(category);
  if (category < 1 || category > static_cast<std::int32_t>(table.size())) {
    out.write_text("Sie haben eine falsche kennziffer eingegeben.");
    return std::nullopt;
  }
  return table[static_cast<std::size_t>(category - 1)].discount_percentage;
}

}  // namespace pricing
