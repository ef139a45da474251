// orderprice: prices an order of pocket calculators at a unit price, with a
// discount by category and tax (the terms are in order_terms.hpp).

#include <cstdint>
#include <optional>

#include "console/console.hpp"
#include "orderprice/order_terms.hpp"
#include "pricing/discount_dialogue.hpp"

using orderprice::kOrderTable;
using orderprice::kTaxRate;
using orderprice::kUnitPrice;

int main() {
  console::Console& console = console::the_console();
  console::ReadingState& in = console.in;
  console::FormatState& out = console.out;

  // A failed quantity read leaves the 0 and makes the category read fail, so
  // it ends in the rejection before the quantity is used.
  std::int32_t quantity = 0;
  out.write_text("\nGeben Sie bitte die Anzahl der gewuenschten Taschenrechner ein:\t");
  in.read_whole_number(quantity);

  const std::optional<int> discount_percentage = pricing::ask_for_discount_category(
      in, out, "\nGeben Sie bitte die Rabattkategorie entsprechend folgender Bestelltabelle ein:\n", kOrderTable);
  // A rejected category goes straight to the closing pause.
  if (discount_percentage) {
    out.write_text("\n\nStueckzahl:\t");
    out.write_decimal(quantity);

    const double total_price = static_cast<double>(quantity) * kUnitPrice;
    const double discount = pricing::discount_of(*discount_percentage, total_price);
    const double subtotal = total_price - discount;
    const double tax = subtotal * kTaxRate;
    const double final_price = subtotal + tax;

    out.set_money_format();
    out.write_amount_line("\n\nGesamtpreis:\t", total_price);
    out.write_amount_line("\nRabatt:\t\t", discount);
    out.write_text(pricing::kSeparatorLine);
    out.write_amount_line("\n\nZwischensumme:\t", subtotal);
    out.write_amount_line("\n\nSteuer:\t\t", tax);
    out.write_text(pricing::kSeparatorLine);
    out.write_amount_line("\n\nEndpreis:\t", final_price);
  }

  in.closing_pause();
  return console.finish("orderprice");
}
