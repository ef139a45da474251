// premium: an insurance premium after a discount for the insured duration.

#include <optional>

#include "console/console.hpp"
#include "premium/premium_terms.hpp"
#include "pricing/discount_dialogue.hpp"

using premium::kDurationTable;

int main() {
  console::Console& console = console::the_console();
  console::ReadingState& in = console.in;
  console::FormatState& out = console.out;

  // A failed premium read leaves the 0 and makes the category read fail, so
  // it ends in the rejection before the premium is used.
  double premium = 0;
  out.write_text("\nGeben Sie bitte die Beitragshoehe ein:\t");
  in.read_decimal_number(premium);

  const std::optional<int> discount_percentage = pricing::ask_for_discount_category(
      in, out, "\nGeben Sie bitte die Versicherungsdauer entsprechend folgender Tabelle ein:\n", kDurationTable);
  // A rejected category goes straight to the closing pause.
  if (discount_percentage) {
    const double discount = pricing::discount_of(*discount_percentage, premium);
    const double final_amount = premium - discount;

    out.set_money_format();
    out.write_amount_line("\n\nBeitrag:\t", premium);
    out.write_amount_line("\nRabatt:\t\t", discount);
    out.write_text(pricing::kSeparatorLine);
    out.write_amount_line("\n\nEndpreis:\t", final_amount);
  }

  in.closing_pause();
  return console.finish("premium");
}
