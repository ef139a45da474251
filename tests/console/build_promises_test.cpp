// What a build promises beyond the release, as its preset names it in
// PROMISED_CHECKS: assertions that stop the programs where a rule of their
// own is broken, and the sanitizers. Each promise is tried on the console
// library as the programs link it, so that a preset that loses one fails
// here.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "console/fixed_rendering.hpp"

namespace {

#if PROMISES_ASSERTIONS
TEST(BuildPromises, AssertionsAreOn) {
  char out[console::kMaxFixedLength];
  EXPECT_DEATH(console::render_fixed(1.0, -1, out), "precision >= 0");
}
#endif

#if PROMISES_SANITIZERS
TEST(BuildPromises, AddressSanitizerIsOn) {
  EXPECT_DEATH(
      {
        const auto bytes = std::make_unique<volatile char[]>(8);
        volatile std::size_t past_the_end = 8;
        bytes[past_the_end] = 1;
      },
      "AddressSanitizer");
}

TEST(BuildPromises, UndefinedBehaviorSanitizerIsOn) {
  EXPECT_DEATH(
      {
        volatile std::int32_t largest = INT32_MAX;
        largest = largest + 1;
      },
      "runtime error");
}
#endif

}  // namespace
