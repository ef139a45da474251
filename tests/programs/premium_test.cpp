// premium end to end: standard input in, exact bytes out.

#include <gtest/gtest.h>

#include <string>

#include "expectations.hpp"

namespace {

using testing_support::run_program;

// Runs the premium program as a separate process and compares the bytes it writes with the
// expected dialogue. Table rows pair an input with the text due after the two prompts, which is
// either the block built by amounts or the rejection line, and the parameterized test puts kHead
// in front. A separate test feeds a huge number and compares peak memory with that of an ordinary
// session.
const std::string kProgram = testing_support::program_named("premium").path;

// Everything up to the category read, written on every run.
const std::string kHead =
    "\nGeben Sie bitte die Beitragshoehe ein:\t"
    "\nGeben Sie bitte die Versicherungsdauer entsprechend folgender Tabelle ein:\n"
    "\nZiffer 1 fuer 0 bis 5 Jahre."
    "\nZiffer 2 fuer 6 bis 8 Jahre."
    "\nZiffer 3 fuer 9 bis 11 Jahre."
    "\nZiffer 4 fuer 12 bis 14 Jahre."
    "\nZiffer 5 fuer mehr 14 Jahre."
    "\n\n";

// Takes the place of the whole amounts block, both for a category outside 1 to 5 and for a premium
// or category that can't be read.
const std::string kRejection = "Sie haben eine falsche kennziffer eingegeben.";
// For premium 1e400 with category 2, premium and discount are both infinite, so the final amount
// is infinity minus infinity. The row pads this text to 8 characters; it must not be longer,
// because the unsigned subtraction there would wrap.
const std::string kInfinityMinusInfinity = testing_support::nan_of_infinity_minus_infinity();

// Amounts are passed as printed, already padded to 8 characters, so a row checks field width and
// rounding too. Nothing is computed here: 0.10, 0.03 and 0.08 stand as given.
std::string amounts(const std::string& premium, const std::string& discount, const std::string& final_amount) {
  return "\n\nBeitrag:\t" + premium + " Euro" +  //
         "\nRabatt:\t\t" + discount + " Euro" +  //
         "\n===============================" +   //
         "\n\nEndpreis:\t" + final_amount + " Euro";
}

// What follows the head.
const testing_support::Session kSessions[] = {
    {"500 with category 3", "500\n3\n\n", amounts("  500.00", "   65.00", "  435.00")},
    {"500 with category 1", "500\n1\n\n", amounts("  500.00", "    0.00", "  500.00")},
    {"80 with category 2", "80\n2\n\n", amounts("   80.00", "    8.00", "   72.00")},
    {"250 with category 3", "250\n3\n\n", amounts("  250.00", "   32.50", "  217.50")},
    {"printed amounts one cent apart", "0.10\n5\n\n", amounts("    0.10", "    0.03", "    0.08")},
    // The percentage times the premium, then divided by 100: the premium
    // divided by 100 first, then times 10, gives 0.03.
    {"discount multiplied before it is divided", "0.35\n2\n\n", amounts("    0.35", "    0.04", "    0.31")},
    {"premium used unrounded", "100.016\n5\n\n", amounts("  100.02", "   25.00", "   75.01")},
    {"premium 0", "0\n4\n\n", amounts("    0.00", "    0.00", "    0.00")},
    {"negative premium", "-100\n5\n\n", amounts(" -100.00", "  -25.00", "  -75.00")},
    {"negative premium with no discount gives negative zero", "-100\n1\n\n",
     amounts(" -100.00", "   -0.00", " -100.00")},
    {"infinite premium", "1e400\n2\n\n",
     amounts("Infinity", "Infinity", std::string(8 - kInfinityMinusInfinity.size(), ' ') + kInfinityMinusInfinity)},
    {"amounts wider than their field", "1e12\n5\n\n",
     amounts("1000000000000.00", "250000000000.00", "750000000000.00")},
    {"both entries on one line", "99.99 4\n\n", amounts("   99.99", "   18.00", "   81.99")},
    {"category wraps modulo 2^32", "99.99\n4294967300\n\n", amounts("   99.99", "   18.00", "   81.99")},
    {"category 0", "99.99\n0\n\n", kRejection},
    {"category 6", "99.99\n6\n\n", kRejection},
    {"category -1", "99.99\n-1\n\n", kRejection},
    {"category 2147483647", "99.99\n2147483647\n\n", kRejection},
    {"letters as the premium", "abc\n4\n\n", kRejection},
    {"decimal comma in the premium", "12,50\n4\n\n", kRejection},
    {"a category typed with a decimal comma is its whole part", "99.99\n4,0\n\n",
     amounts("   99.99", "   18.00", "   81.99")},
    {"empty lines are no answer", "\n99.99\n\n\n4\n\n", amounts("   99.99", "   18.00", "   81.99")},
    {"no input at all", "", kRejection},
    {"input ends right after the premium", "3.5", kRejection},
    {"input ends after the premium's line", "3.5\n", kRejection},
    {"letters as the category", "99.99\nvier\n", kRejection},
};

// Each row a test of its own: Sessions/PremiumSession.WritesItsDialogue/<row>.
class PremiumSession : public ::testing::TestWithParam<testing_support::Session> {};

TEST_P(PremiumSession, WritesItsDialogue) {
  const testing_support::Session& row = GetParam();
  // Even empty input must produce both prompts, so the head is expected for every row.
  testing_support::expect_dialogue(testing_support::run_program(kProgram, row.input), kHead + row.output);
}

// GoogleTest needs distinct test names within a suite, so each row needs a name of its own.
INSTANTIATE_TEST_SUITE_P(Sessions, PremiumSession, ::testing::ValuesIn(kSessions), testing_support::NamedByRow());

TEST(Premium, AHundredMillionDigitPremiumIsReadInFixedMemory) {
  // 10^99999999 * 10^-99999997 = 100, with a 100-million-digit mantissa.
  constexpr std::size_t kZeros = 99'999'999;
  // Category 4 takes 18 percent: 18.00 off 100.00 leaves 82.00.
  const std::string huge_input = "1" + std::string(kZeros, '0') + "e-99999997\n4\n\n";
  // The baseline for the memory comparison, with the same category so that both runs take the same
  // path.
  const auto normal = run_program(kProgram, "99.99\n4\n\n");
  const auto huge = run_program(kProgram, huge_input);

  EXPECT_EQ(normal.output, kHead + amounts("   99.99", "   18.00", "   81.99"));
  EXPECT_EQ(huge.output, kHead + amounts("  100.00", "   18.00", "   82.00"));
  EXPECT_EQ(huge.exit_status, 0);
  // A peak of 0 for the huge run would satisfy the comparison below without proving anything, so
  // the test stops here.
  ASSERT_GT(normal.peak_resident_kib, 0) << "no peak was measured";
  ASSERT_GT(huge.peak_resident_kib, 0) << "no peak was measured";
  // The slack of 1024 KiB is far below the roughly 97,656 KiB that storing the mantissa's digits
  // would take.
  EXPECT_LE(huge.peak_resident_kib, normal.peak_resident_kib + 1024) << "peak resident size grew with the input";
}

}  // namespace
