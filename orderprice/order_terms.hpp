#pragma once
// The terms of an order that the dialogue applies and writes: the unit price,
// the tax rate and the discount table. The manual, the README and the
// package's description state them; a test holds those to these values.

#include "pricing/discount.hpp"

namespace orderprice {

inline constexpr double kUnitPrice = 9.95;
inline constexpr double kTaxRate = 0.16;

inline constexpr pricing::DiscountRow kOrderTable[] = {
    {"\nZiffer 1 fuer 0 bis 9 Geraete.", 0},       {"\nZiffer 2 fuer 10 bis 19 Geraete.", 10},
    {"\nZiffer 3 fuer 20 bis 49 Geraete.", 15},    {"\nZiffer 4 fuer 50 bis 100 Geraete.", 20},
    {"\nZiffer 5 fuer mehr als 100 Geraete.", 25},
};

}  // namespace orderprice
