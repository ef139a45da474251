// premium: an insurance premium after a discount for the insured duration.

#include <array>
#include <cstdint>
#include <string_view>

#include "console/console.hpp"

namespace {

constexpr double kPercentDivisor = 100;

struct DurationCategory {
  std::string_view row_text;
  int discount_percentage;
};

// Category n is row n - 1.
constexpr std::array<DurationCategory, 5> kDurationTable = {{
    {"\nZiffer 1 fuer 0 bis 5 Jahre.", 0},
    {"\nZiffer 2 fuer 6 bis 8 Jahre.", 10},
    {"\nZiffer 3 fuer 9 bis 11 Jahre.", 13},
    {"\nZiffer 4 fuer 12 bis 14 Jahre.", 18},
    {"\nZiffer 5 fuer mehr 14 Jahre.", 25},
}};

}  // namespace

int main() {
  console::Console console;
  console::ReadingState& in = console.in;
  console::FormatState& out = console.out;

  // A read that fails leaves its 0, and a failed premium read makes the
  // category read fail too: every failure ends in the rejection.
  double premium = 0;
  std::int32_t category = 0;

  out.write_text("\nGeben Sie bitte die Beitragshoehe ein:\t");
  in.read_decimal_number(premium);

  out.write_text("\nGeben Sie bitte die Versicherungsdauer entsprechend folgender Tabelle ein:\n");
  for (const DurationCategory& row : kDurationTable) out.write_text(row.row_text);
  out.write_line_end();
  out.write_line_end();
  in.read_whole_number(category);

  if (category < 1 || category > static_cast<std::int32_t>(kDurationTable.size())) {
    out.write_text("Sie haben eine falsche kennziffer eingegeben.");
    in.closing_pause();
    return console.finish("premium");
  }
  const int discount_percentage = kDurationTable[static_cast<std::size_t>(category - 1)].discount_percentage;

  const double discount = static_cast<double>(discount_percentage) * premium / kPercentDivisor;
  const double final_amount = premium - discount;

  out.set_money_format();
  out.write_amount_line("\n\nBeitrag:\t", premium);
  out.write_amount_line("\nRabatt:\t\t", discount);
  out.write_text("\n===============================");
  out.write_amount_line("\n\nEndpreis:\t", final_amount);

  in.closing_pause();
  return console.finish("premium");
}
