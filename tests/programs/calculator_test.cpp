// calculator end to end: sessions of standard input, exact bytes out.

#include <gtest/gtest.h>

#include <string>

#include "expectations.hpp"

namespace {

// Checks the calculator's dialogue byte by byte, joining the expected text from a few shared
// pieces: menu, prompts, result, question and farewell. A table pairs each input with the text it
// must give, and a parameterized test feeds a row's whole input to a fresh run of the program. A
// last test types one session at a terminal step by step, since the table cannot tell when a text
// appeared. The strings are initialized in the order they stand here, so a piece must be defined
// above whatever is built from it, the table included.
const std::string kProgram = testing_support::program_named("calculator").path;

// The parts a session's output is made of.
const std::string kMenu =
    "\nWelche Rechenoperation wollen Sie ausfuehren?\nWaehlen Sie aus der nachfolgenden Liste aus"
    "\nund geben Sie das entsprechende Zeichen ein.\nBestaetigen Sie Ihre Wahl mit der ENTER-Taste."
    "\nAddition:\t\t\t\t+"
    "\nSubtraktion:\t\t\t\t-"
    "\nMultiplikation:\t\t\t\t*"
    "\nDivision:\t\t\t\t/"
    "\nPotenz:\t\t\t\t\tp"
    "\nRestwert:\t\t\t\tr"
    "\nUmrechnung in das Hexadezimalsystem:\tu"
    "\n\n";
// Opens with its own line break and ends in a tab. A row that expects this prompt and nothing
// after it, such as "a letter as an operand", says that the first read failed and the second
// number was never asked for.
const std::string kFirst = "\nGeben Sie die erste Zahl ein:\t";
// Has no line break in front, unlike the first prompt, so in the expected output it follows
// directly on that prompt's tab.
const std::string kSecond = "Geben Sie die zweite Zahl ein:\t";
// Both prompts with nothing between them, as the expected text never holds the typed numbers. On
// its own after the menu it stands for a second read that failed: "+\n1\n" gives both prompts and
// no result.
const std::string kBoth = kFirst + kSecond;
// The converted number follows this prompt directly, without the heading that result() puts before
// the other operations' values: 255 gives this text, then 0xff, then the question.
const std::string kConversion = "\nGeben Sie die Dezimalzahl ein, die als Hexadezimalzahl dargestellt werden soll:\t";
// Takes the place of prompts and result when the choice is unknown. The question still follows, so
// a wrong choice costs one cycle and does not end the session.
const std::string kRejection = "\nSie haben keine der moeglichen Rechenoperationen gewaehlt.";
// One character answers it: J or j starts another cycle with the menu, while n, N, Y, a comma or
// the end of input leads to the farewell. What follows that character stays in the input, which is
// why the a of "ja" is taken as the next choice.
const std::string kQuestion = "\n\nWollen Sie weitermachen?\n\t(J)a\toder\t(N)ein?";
// Added once by the tests and not by the rows, so a new row must leave it out or it would be
// expected twice. It is due after a failed read too: with no input at all the output is the menu
// and then this.
const std::string kFarewell = "\n\nAuf Wiedersehen!";

// Takes the value as finished text, not as a number, so that the rows fix the digits and the sign
// as well: "-0.000000" and "0.000000" are equal as numbers but differ here.
std::string result(const std::string& value) { return "\n\nDas Ergebnis lautet:\t" + value; }

// One cycle with two operands and its result, then the question.
std::string computed(const std::string& value) { return kMenu + kBoth + result(value) + kQuestion; }

// Every session ends with the farewell, which the table leaves out.
const testing_support::Session kSessions[] = {
    {"addition", "+\n1\n2\nn\n", computed("3.000000")},
    {"subtraction", "-\n1\n2\nn\n", computed("-1.000000")},
    {"positive zero", "-\n5\n5\nn\n", computed("0.000000")},
    {"multiplication", "*\n1.5\n-4\nn\n", computed("-6.000000")},
    {"negative zero", "*\n0\n-5\nn\n", computed("-0.000000")},
    {"division", "/\n1\n3\nn\n", computed("0.333333")},
    // As the manual says: Infinity, or -Infinity where just one number is negative.
    {"division by zero", "/\n1\n0\nn\n", computed("Infinity")},
    {"negative division by zero", "/\n-1\n0\nn\n", computed("-Infinity")},
    {"division by negative zero", "/\n1\n-0\nn\n", computed("-Infinity")},
    {"0 divided by 0 is the processor's NaN", "/\n0\n0\nn\n", computed(testing_support::nan_of_zero_divided_by_zero())},
    {"overflow", "*\n1e308\n10\nn\n", computed("Infinity")},
    {"power", "p\n2\n10\nn\n", computed("1024.000000")},
    {"power with a fractional exponent", "p\n2\n0.5\nn\n", computed("1.414214")},
    {"the first number is the base", "p\n10\n2\nn\n", computed("100.000000")},
    // The power is correctly rounded: exact ties go to the even neighbour,
    // and a number squared is the number times itself.
    {"a square that is a tie", "p\n1002012.9921875\n2\nn\n", computed("1004030036512.546875")},
    {"the same number times itself", "*\n1002012.9921875\n1002012.9921875\nn\n", computed("1004030036512.546875")},
    {"58 to the 11th", "p\n58\n11\nn\n", computed("24986644000165535744.000000")},
    {"40 to the 23rd", "p\n40\n23\nn\n", computed("7036874417766399409704189641294348288.000000")},
    {"1.5 to the 100th", "p\n1.5\n100\nn\n", computed("406561177535215232.000000")},
    {"a negative base to a fraction has no value", "p\n-8\n0.5\nn\n",
     computed(testing_support::nan_of_zero_divided_by_zero())},
    {"a negative base to a whole power", "p\n-2\n3\nn\n", computed("-8.000000")},
    {"0 to a negative power", "p\n0\n-1\nn\n", computed("Infinity")},
    {"remainder", "r\n7\n3\nn\n", computed("1.000000")},
    {"remainder takes the dividend's sign", "r\n-7\n3\nn\n", computed("-1.000000")},
    {"remainder by a negative divisor", "r\n7\n-3\nn\n", computed("1.000000")},
    {"whole-number zero has no sign", "r\n-6\n3\nn\n", computed("0.000000")},
    {"remainder by 0 has no value", "r\n5\n0\nn\n", computed("NaN")},
    {"remainder of -2^31 by -1", "r\n-2147483648\n-1\nn\n", computed("0.000000")},
    {"remainder operands wrap", "r\n4294967303\n4\nn\n", computed("3.000000")},
    {"conversion", "u\n255\nn\n", kMenu + kConversion + "0xff" + kQuestion},
    {"conversion of 0", "u\n0\nn\n", kMenu + kConversion + "0x0" + kQuestion},
    {"conversion of -1", "u\n-1\nn\n", kMenu + kConversion + "0xffffffff" + kQuestion},
    {"conversion of -2^31", "u\n-2147483648\nn\n", kMenu + kConversion + "0x80000000" + kQuestion},
    {"conversion reads base ten only", "u\n0x1A\n", kMenu + kConversion + "0x0" + kQuestion},
    {"capital P is rejected", "P\nn\n", kMenu + kRejection + kQuestion},
    {"capital R is rejected", "R\nn\n", kMenu + kRejection + kQuestion},
    {"capital U is rejected", "U\nn\n", kMenu + kRejection + kQuestion},
    {"a digit is rejected", "1\nn\n", kMenu + kRejection + kQuestion},
    {"empty lines before the choice", "\n\n  +\n1\n2\nn\n", computed("3.000000")},
    {"J goes on", "+\n1\n2\nJ\n-\n1\n2\nn\n", computed("3.000000") + computed("-1.000000")},
    {"j goes on", "x\nj\nx\nN\n", kMenu + kRejection + kQuestion + kMenu + kRejection + kQuestion},
    {"ja goes on, and its a is the next choice", "+\n1\n2\nja\nn\n",
     computed("3.000000") + kMenu + kRejection + kQuestion},
    {"Y ends", "x\nY\n", kMenu + kRejection + kQuestion},
    {"a character above 127 ends", "x\n\xea\n", kMenu + kRejection + kQuestion},
    // 0xff is a character like any other, not the end of input, first in the
    // input or after other characters.
    {"0xff as the first choice is rejected and the cycles go on", "\xff\nj\nx\nn\n",
     kMenu + kRejection + kQuestion + kMenu + kRejection + kQuestion},
    {"0xff as a later choice is rejected", "x\nj\n\xff\nn\n",
     kMenu + kRejection + kQuestion + kMenu + kRejection + kQuestion},
    {"a word as the choice", "add\n", kMenu + kRejection + kQuestion},
    {"choice and operands on one line", "+ 1 2\nn\n", computed("3.000000")},
    {"settings stay apart across cycles", "u\n255\nj\n+\n1\n2\nj\nu\n255\nj\nr\n7\n3\nn\n",
     kMenu + kConversion + "0xff" + kQuestion + computed("3.000000") + kMenu + kConversion + "0xff" + kQuestion +
         computed("1.000000")},
    // A read that fails ends the program at once with the farewell.
    {"no input at all", "", kMenu},
    {"input ends before the first operand", "+\n", kMenu + kFirst},
    {"input ends before the second operand", "+\n1\n", kMenu + kBoth},
    {"input ends before the answer", "+\n1\n2\n", computed("3.000000")},
    {"input ends right after the second operand", "+\n1\n2", computed("3.000000")},
    {"input ends right after the first operand", "+\n1", kMenu + kBoth},
    {"a letter as an operand", "/\nx\n2\nn\n", kMenu + kFirst},
    // As the manual says: as the second number 2,5 is 2, and the comma answers
    // the question, though j follows; as the first, the second read fails at
    // the comma and there is no result.
    {"a decimal comma in the second operand", "+\n1\n2,5\nj\n", computed("3.000000")},
    {"a decimal comma in the first operand", "+\n2,5\n3\nn\n", kMenu + kBoth},
    {"a decimal comma in the first operand, all on one line", "+ 2,5 3\n", kMenu + kBoth},
    {"empty lines before an operand", "+\n\n\n1\n\n2\nn\n", computed("3.000000")},
    {"a letter as a remainder operand", "r\n7\nx\nn\n", kMenu + kBoth},
    {"input ends before the number to convert", "u\n", kMenu + kConversion},
    {"input ends before the next choice", "x\nj\n", kMenu + kRejection + kQuestion + kMenu},
};

// Each row a test of its own: Sessions/CalculatorSession.WritesItsDialogue/<row>.
class CalculatorSession : public ::testing::TestWithParam<testing_support::Session> {};

// The whole input is there from the start, so this shows what is written and in which order, but
// not whether a prompt came before its read.
TEST_P(CalculatorSession, WritesItsDialogue) {
  const testing_support::Session& row = GetParam();
  // For the input "x\nj\n" the row holds menu, rejection, question and menu. The farewell joined
  // on here completes it, as the read of the second choice meets the end of input.
  testing_support::expect_dialogue(testing_support::run_program(kProgram, row.input), row.output + kFarewell);
}

// The test above runs no row without this line. GoogleTest needs a distinct name for each row, so
// two rows must not end up with the same one.
INSTANTIATE_TEST_SUITE_P(Sessions, CalculatorSession, ::testing::ValuesIn(kSessions), testing_support::NamedByRow());

// Each text must be on the screen while the program waits for the answer to it. A prompt held back
// in a buffer until the program ends would still pass the table, but fails here. The steps are
// assertions that stop the test, as typing on after a missing prompt would prove nothing.
TEST(Calculator, MenuIsOnTheScreenBeforeTheChoice) {
  testing_support::TerminalSession session(kProgram);
  // Nothing has been typed yet, so the menu must have come out before the first read.
  ASSERT_TRUE(testing_support::screen_ends_with(session, kMenu));
  session.type("+\n");
  ASSERT_TRUE(testing_support::screen_ends_with(session, kFirst));
  session.type("1\n");
  // Looks only at the end of the screen, so the second prompt is enough here; what stands before
  // it is left to the comparison at the end.
  ASSERT_TRUE(testing_support::screen_ends_with(session, kSecond));
  session.type("2\n");
  // The result has been written by now as well, just before the question, but a wrong value would
  // not show until the last line.
  ASSERT_TRUE(testing_support::screen_ends_with(session, kQuestion));
  session.type("n\n");
  // Comes before the full comparison, because the farewell is written only after the answer and
  // the screen is complete once the program has ended.
  ASSERT_TRUE(testing_support::ends_normally(session));
  // The same bytes as the table's "addition" row expects, so the screen must hold no echo of what
  // was typed.
  EXPECT_EQ(session.screen(), computed("3.000000") + kFarewell);
}

}  // namespace
