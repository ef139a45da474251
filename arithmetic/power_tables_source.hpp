#pragma once
// The text of arithmetic/power_tables.hpp, computed anew.

#include <string>

namespace arithmetic::detail {

std::string power_tables_source();

}  // namespace arithmetic::detail
