#pragma once
// Whether the tests run in CI, as the shell tests' skip.sh tells it: CI set
// to anything but empty. There a test that lacks its outside data or a tool
// fails instead of skipping, since a skip would pass unseen.

#include <cstdlib>

namespace testing_support {

inline bool running_in_ci() {
  const char* const ci = std::getenv("CI");
  return ci != nullptr && *ci != '\0';
}

}  // namespace testing_support
