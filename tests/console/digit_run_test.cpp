// Finding a run of digits eight characters at a time: every byte value that
// is not a digit must end the run, at every position and alignment.

#include <gtest/gtest.h>

#include <string>

#include "console/digit_run.hpp"

namespace {

TEST(DigitRun, EveryNonDigitEndsTheRunAtEveryPosition) {
  // Runs shorter than, as long as and longer than a word of eight, starting
  // at every offset of a word.
  constexpr std::size_t kLongestRun = 20;
  constexpr std::size_t kOffsets = 8;
  for (int byte = 0; byte < 256; ++byte) {
    if (byte >= '0' && byte <= '9') continue;
    for (std::size_t offset = 0; offset < kOffsets; ++offset) {
      for (std::size_t run = 0; run <= kLongestRun; ++run) {
        std::string text(offset, 'x');
        for (std::size_t i = 0; i < run; ++i) text += static_cast<char>('0' + (i * 3 + offset) % 10);
        text += static_cast<char>(byte);
        text += "12345678";  // digits after the end must not count
        const std::string_view after_offset = std::string_view(text).substr(offset);
        ASSERT_EQ(console::digit_run_length(after_offset), run) << "byte " << byte << ", offset " << offset;
      }
    }
  }
}

TEST(DigitRun, TextOfDigitsOnly) {
  const struct {
    const char* text;
    std::size_t length;
  } cases[] = {{"", 0}, {"7", 1}, {"0123456", 7}, {"01234567", 8}, {"012345678", 9}, {"0123456789012345", 16}};
  for (const auto& test : cases) EXPECT_EQ(console::digit_run_length(test.text), test.length) << test.text;
}

}  // namespace
