#pragma once
// The families of pairs on which the power is held to the oracle: the kinds
// a user types and the shapes that are hard to round. Each draws from a
// std::mt19937_64 by its raw output alone, so that a seed gives the same
// pairs with every standard library.

#include <cstdint>
#include <random>
#include <span>
#include <string_view>
#include <utility>

namespace power_testing {

struct Family {
  std::string_view name;
  std::pair<double, double> (*draw)(std::mt19937_64& random);
};

std::span<const Family> families();

}  // namespace power_testing
