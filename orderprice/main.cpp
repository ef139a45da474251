// orderprice: prices an order of pocket calculators at 9.95 euros each, with a
// discount by category and 16 % tax.

#include <array>
#include <cstdint>
#include <string_view>

#include "console/console.hpp"

namespace {

constexpr double kUnitPrice = 9.95;
constexpr double kPercentDivisor = 100;
constexpr double kTaxRate = 0.16;

struct OrderCategory {
  std::string_view row_text;
  int discount_percentage;
};

// Category n is row n - 1.
constexpr std::array<OrderCategory, 5> kOrderTable = {{
    {"\nZiffer 1 fuer 0 bis 9 Geraete.", 0},
    {"\nZiffer 2 fuer 10 bis 19 Geraete.", 10},
    {"\nZiffer 3 fuer 20 bis 49 Geraete.", 15},
    {"\nZiffer 4 fuer 50 bis 100 Geraete.", 20},
    {"\nZiffer 5 fuer mehr als 100 Geraete.", 25},
}};

constexpr std::string_view kSeparator = "\n===============================";

}  // namespace

int main() {
  console::Console console;
  console::ReadingState& in = console.in;
  console::FormatState& out = console.out;

  // A read that fails leaves its 0, and a failed quantity read makes the
  // category read fail too: every failure ends in the rejection.
  std::int32_t quantity = 0;
  std::int32_t category = 0;

  out.write_text("\nGeben Sie bitte die Anzahl der gewuenschten Taschenrechner ein:\t");
  in.read_whole_number(quantity);

  out.write_text("\nGeben Sie bitte die Rabattkategorie entsprechend folgender Bestelltabelle ein:\n");
  for (const OrderCategory& row : kOrderTable) out.write_text(row.row_text);
  out.write_line_end();
  out.write_line_end();
  in.read_whole_number(category);

  if (category < 1 || category > static_cast<std::int32_t>(kOrderTable.size())) {
    out.write_text("Sie haben eine falsche kennziffer eingegeben.");
    in.closing_pause();
    return console.finish("orderprice");
  }
  const int discount_percentage = kOrderTable[static_cast<std::size_t>(category - 1)].discount_percentage;

  out.write_text("\n\nStueckzahl:\t");
  out.write_decimal(quantity);

  const double total_price = static_cast<double>(quantity) * kUnitPrice;
  const double discount = static_cast<double>(discount_percentage) * total_price / kPercentDivisor;
  const double subtotal = total_price - discount;
  const double tax = subtotal * kTaxRate;
  const double final_price = subtotal + tax;

  out.set_money_format();
  out.write_amount_line("\n\nGesamtpreis:\t", total_price);
  out.write_amount_line("\nRabatt:\t\t", discount);
  out.write_text(kSeparator);
  out.write_amount_line("\n\nZwischensumme:\t", subtotal);
  out.write_amount_line("\n\nSteuer:\t\t", tax);
  out.write_text(kSeparator);
  out.write_amount_line("\n\nEndpreis:\t", final_price);

  in.closing_pause();
  return console.finish("orderprice");
}
