#pragma once
// The discount rule of the two pricing programs, and the tables of categories
// that they apply it by.
//
// The discount of an amount at a percentage is computed in one order of
// operations: the percentage times the amount, then divided by 100, each
// operation rounded once, to double. Another order differs in the last cent
// for some amounts: 10 % of 0.35 comes out as 0.04 this way, as 0.03 when the
// amount is divided by 100 first.

#include <span>
#include <string_view>

namespace pricing {

// One category of a program's table: the row that the user reads, and the
// percentage that the category gives.
struct DiscountRow {
  std::string_view row_text;
  int discount_percentage;
};

// A program's own table, any number of rows: category n is row n - 1.
using DiscountTable = std::span<const DiscountRow>;

inline constexpr double kPercentDivisor = 100;

inline double discount_of(int percentage, double amount) {
  return static_cast<double>(percentage) * amount / kPercentDivisor;
}

}  // namespace pricing
