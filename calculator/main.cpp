// calculator: + - * / power and remainder of two numbers, and whole numbers
// shown in hexadecimal, in cycles for as long as the user answers J.

#include <array>
#include <cctype>
#include <cstdint>
#include <limits>
#include <string_view>

#include "arithmetic/power.hpp"
#include "console/console.hpp"

namespace {

constexpr std::array<std::string_view, 9> kMenu = {
    "\nWelche Rechenoperation wollen Sie ausfuehren?\nWaehlen Sie aus der nachfolgenden Liste aus",
    "\nund geben Sie das entsprechende Zeichen ein.\nBestaetigen Sie Ihre Wahl mit der ENTER-Taste.",
    "\nAddition:\t\t\t\t+",
    "\nSubtraktion:\t\t\t\t-",
    "\nMultiplikation:\t\t\t\t*",
    "\nDivision:\t\t\t\t/",
    "\nPotenz:\t\t\t\t\tp",
    "\nRestwert:\t\t\t\tr",
    "\nUmrechnung in das Hexadezimalsystem:\tu",
};

constexpr std::string_view kFirstNumberPrompt = "\nGeben Sie die erste Zahl ein:\t";
constexpr std::string_view kSecondNumberPrompt = "Geben Sie die zweite Zahl ein:\t";

struct DecimalOperation {
  char choice;
  double (*compute)(double first, double second);
};

// Operands come from the input, so every operation runs at run time, with the
// processor's own results for division by zero and 0 / 0.
constexpr std::array<DecimalOperation, 5> kDecimalOperations = {{
    {'+', [](double first, double second) { return first + second; }},
    {'-', [](double first, double second) { return first - second; }},
    {'*', [](double first, double second) { return first * second; }},
    {'/', [](double first, double second) { return first / second; }},
    {'p', [](double base, double exponent) { return arithmetic::power(base, exponent); }},
}};

// The remainder by 0 has no value: a NaN with its sign bit clear. By -1 it is
// always 0, which also keeps -2^31 % -1 from the division that traps on it.
double remainder_of(std::int32_t dividend, std::int32_t divisor) {
  if (divisor == 0) return std::numeric_limits<double>::quiet_NaN();
  if (divisor == -1) return 0;
  return dividend % divisor;
}

// Runs one cycle's operation; false when one of its reads failed, which ends
// the program before anything is computed from it.
bool carry_out(char choice, console::ReadingState& in, console::FormatState& out) {
  for (const DecimalOperation& operation : kDecimalOperations) {
    if (choice != operation.choice) continue;
    double first = 0;
    double second = 0;
    out.write_text(kFirstNumberPrompt);
    if (!in.read_decimal_number(first)) return false;
    out.write_text(kSecondNumberPrompt);
    if (!in.read_decimal_number(second)) return false;
    out.write_text("\n\nDas Ergebnis lautet:\t");
    out.write_result(operation.compute(first, second));
    return true;
  }
  if (choice == 'r') {
    std::int32_t dividend = 0;
    std::int32_t divisor = 0;
    out.write_text(kFirstNumberPrompt);
    if (!in.read_whole_number(dividend)) return false;
    out.write_text(kSecondNumberPrompt);
    if (!in.read_whole_number(divisor)) return false;
    out.write_text("\n\nDas Ergebnis lautet:\t");
    out.write_result(remainder_of(dividend, divisor));
    return true;
  }
  if (choice == 'u') {
    std::int32_t number = 0;
    out.write_text("\nGeben Sie die Dezimalzahl ein, die als Hexadezimalzahl dargestellt werden soll:\t");
    if (!in.read_whole_number(number)) return false;
    out.write_hexadecimal(number);
    return true;
  }
  out.write_text("\nSie haben keine der moeglichen Rechenoperationen gewaehlt.");
  return true;
}

}  // namespace

int main() {
  console::Console& console = console::the_console();
  console::ReadingState& in = console.in;
  console::FormatState& out = console.out;

  // A read that fails ends the run at once with the farewell.
  for (;;) {
    for (std::string_view row : kMenu) out.write_text(row);
    out.write_line_end();
    out.write_line_end();
    char choice = 0;
    if (!in.read_character(choice)) break;
    if (!carry_out(choice, in, out)) break;

    out.write_text("\n\nWollen Sie weitermachen?\n\t(J)a\toder\t(N)ein?");
    char answer = 0;
    if (!in.read_character(answer)) break;
    // Through unsigned char, so that characters above 127 stay as they are.
    if (std::toupper(static_cast<unsigned char>(answer)) != 'J') break;
  }
  out.write_text("\n\nAuf Wiedersehen!");
  return console.finish("calculator");
}
