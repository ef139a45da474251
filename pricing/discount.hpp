#pragma once
// The discount of an amount at a percentage, in the one order of operations
// that both pricing programs use: the percentage times the amount, then
// divided by 100, each operation rounded once, to double. Another order
// differs in the last cent for some amounts: 10 % of 0.35 comes out as 0.04
// this way, as 0.03 when the amount is divided by 100 first.

namespace pricing {

inline constexpr double kPercentDivisor = 100;

inline double discount_of(int percentage, double amount) {
  return static_cast<double>(percentage) * amount / kPercentDivisor;
}

}  // namespace pricing
