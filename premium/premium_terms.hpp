#pragma once
// The discount table of the premium, by insured duration, that the dialogue
// applies and writes. The manual states it; a test holds the pages to it.

#include "pricing/discount.hpp"

namespace premium {

inline constexpr pricing::DiscountRow kDurationTable[] = {
    {"\nZiffer 1 fuer 0 bis 5 Jahre.", 0},   {"\nZiffer 2 fuer 6 bis 8 Jahre.", 10},
    {"\nZiffer 3 fuer 9 bis 11 Jahre.", 13}, {"\nZiffer 4 fuer 12 bis 14 Jahre.", 18},
    {"\nZiffer 5 fuer mehr 14 Jahre.", 25},
};

}  // namespace premium
