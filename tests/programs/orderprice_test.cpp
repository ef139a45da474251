// orderprice end to end: standard input in, exact bytes out.

#include <gtest/gtest.h>

#include <string>

#include "expectations.hpp"

namespace {

const std::string kProgram = testing_support::program_named("orderprice").path;

// Everything up to the category read, written on every run.
const std::string kHead =
    "\nGeben Sie bitte die Anzahl der gewuenschten Taschenrechner ein:\t"
    "\nGeben Sie bitte die Rabattkategorie entsprechend folgender Bestelltabelle ein:\n"
    "\nZiffer 1 fuer 0 bis 9 Geraete."
    "\nZiffer 2 fuer 10 bis 19 Geraete."
    "\nZiffer 3 fuer 20 bis 49 Geraete."
    "\nZiffer 4 fuer 50 bis 100 Geraete."
    "\nZiffer 5 fuer mehr als 100 Geraete."
    "\n\n";

const std::string kRejection = "Sie haben eine falsche kennziffer eingegeben.";

std::string summary(const std::string& quantity, const std::string& total, const std::string& discount,
                    const std::string& subtotal, const std::string& tax, const std::string& final_price) {
  return "\n\nStueckzahl:\t" + quantity +               //
         "\n\nGesamtpreis:\t" + total + " Euro" +       //
         "\nRabatt:\t\t" + discount + " Euro" +         //
         "\n===============================" +          //
         "\n\nZwischensumme:\t" + subtotal + " Euro" +  //
         "\n\nSteuer:\t\t" + tax + " Euro" +            //
         "\n===============================" +          //
         "\n\nEndpreis:\t" + final_price + " Euro";
}
// The order that several rows come to by different ways.
const std::string kTenInCategory2 = summary("10", "   99.50", "    9.95", "   89.55", "   14.33", "  103.88");

// What follows the head.
const testing_support::Session kSessions[] = {
    {"category not matching the quantity", "5\n5\n\n",
     summary("5", "   49.75", "   12.44", "   37.31", "    5.97", "   43.28")},
    {"printed values that do not add up", "1\n5\n\n",
     summary("1", "    9.95", "    2.49", "    7.46", "    1.19", "    8.66")},
    {"exact ties go to the even cent", "30\n5\n\n",
     summary("30", "  298.50", "   74.62", "  223.88", "   35.82", "  259.69")},
    // 25 times the total (just below 378.1) rounds to 9452.5, and that divided
    // by 100 to a double just above 94.525. Kept in 80 bits, the product stays
    // below 9452.5 and the discount comes out as 94.52.
    {"each operation rounded once", "38\n5\n\n",
     summary("38", "  378.10", "   94.53", "  283.57", "   45.37", "  328.95")},
    // The tax added to the subtotal: the subtotal times 1.16 gives 779.08.
    {"final price is the subtotal plus the tax", "75\n2\n\n",
     summary("75", "  746.25", "   74.62", "  671.62", "  107.46", "  779.09")},
    {"quantity 0", "0\n3\n\n", summary("0", "    0.00", "    0.00", "    0.00", "    0.00", "    0.00")},
    {"negative quantity", "-2\n2\n\n", summary("-2", "  -19.90", "   -1.99", "  -17.91", "   -2.87", "  -20.78")},
    {"negative quantity with no discount gives negative zero", "-2\n1\n\n",
     summary("-2", "  -19.90", "   -0.00", "  -19.90", "   -3.18", "  -23.08")},
    {"amounts wider than their field", "2147483647\n5\n\n",
     summary("2147483647", "21367462287.65", "5341865571.91", "16025596715.74", "2564095474.52", "18589692190.26")},
    {"both entries on one line", "10 2\n\n", kTenInCategory2},
    {"category wraps modulo 2^32", "10\n4294967298\n\n", kTenInCategory2},
    {"quantity wraps modulo 2^32", "4294967297\n1\n\n",
     summary("1", "    9.95", "    0.00", "    9.95", "    1.59", "   11.54")},
    {"category 0", "10\n0\n\n", kRejection},
    {"category 6", "10\n6\n\n", kRejection},
    {"category -1", "10\n-1\n\n", kRejection},
    {"category 2147483647", "10\n2147483647\n\n", kRejection},
    {"letters as the quantity", "abc\n2\n\n", kRejection},
    {"decimals in the quantity", "2.5\n2\n\n", kRejection},
    // The manual's claims on what is read, and what is rejected.
    {"a decimal comma in the quantity leaves the comma for the category", "2,5\n2\n\n", kRejection},
    {"a category typed with a decimal comma is its whole part", "10\n2,5\n\n", kTenInCategory2},
    {"empty lines are no answer", "\n\n10\n\n2\n\n", kTenInCategory2},
    {"letters as the category", "10\nx\n", kRejection},
    {"no input at all", "", kRejection},
    {"input ends after the quantity", "10\n", kRejection},
    {"input ends inside the quantity", "10", kRejection},
    {"input ends right after the category", "10\n2", kTenInCategory2},
};

// Each row a test of its own: Sessions/OrderpriceSession.WritesItsDialogue/<row>.
class OrderpriceSession : public ::testing::TestWithParam<testing_support::Session> {};

TEST_P(OrderpriceSession, WritesItsDialogue) {
  const testing_support::Session& row = GetParam();
  testing_support::expect_dialogue(testing_support::run_program(kProgram, row.input), kHead + row.output);
}

INSTANTIATE_TEST_SUITE_P(Sessions, OrderpriceSession, ::testing::ValuesIn(kSessions), testing_support::NamedByRow());

}  // namespace
