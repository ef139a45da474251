// Says whether the C++ tests take this environment for CI: "ci" or "not
// ci". The skip test runs it beside skip.sh with each value of CI.

#include <cstdio>

#include "ci.hpp"

int main() {
  std::puts(testing_support::running_in_ci() ? "ci" : "not ci");
  return 0;
}
