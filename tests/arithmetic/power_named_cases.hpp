#pragma once
// The power's named cases: each pair with a reason to be there, and its
// result where the rules or exact arithmetic give it; the others are held to
// MPFR alone. power_test.cpp checks them, and the fixed cases hold them.

#include <optional>
#include <span>

namespace power_testing {

struct NamedCase {
  const char* name;
  double x;
  double y;
  // Where expected is a NaN, it is the processor's NaN, sign included.
  std::optional<double> expected;
};

std::span<const NamedCase> named_cases();

}  // namespace power_testing
