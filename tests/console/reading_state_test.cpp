// The formatted reads and the closing pause, driven from text in memory.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "console/character_source.hpp"
#include "console/output_channel.hpp"
#include "console/reading_state.hpp"

namespace {

using console::CharacterSource;
using console::OutputChannel;
using console::ReadingState;

// Targets start with values no read below produces, so an untouched target shows.
constexpr std::int32_t kUntouchedWhole = 123456789;
constexpr double kUntouchedDecimal = -999.25;
constexpr char kUntouchedCharacter = '~';

// One read: 'w' whole number, 'd' decimal number, 'c' character.
// The outcome is the stored value as text, or "fail" with the target untouched.
std::string perform(ReadingState& reading, char kind) {
  char text[64];
  switch (kind) {
    case 'w': {
      std::int32_t target = kUntouchedWhole;
      if (!reading.read_whole_number(target)) return target == kUntouchedWhole ? "fail" : "fail, target changed";
      return std::to_string(target);
    }
    case 'd': {
      double target = kUntouchedDecimal;
      if (!reading.read_decimal_number(target)) return target == kUntouchedDecimal ? "fail" : "fail, target changed";
      std::snprintf(text, sizeof text, "%.17g", target);
      return text;
    }
    default: {
      char target = kUntouchedCharacter;
      if (!reading.read_character(target)) return target == kUntouchedCharacter ? "fail" : "fail, target changed";
      return std::string(1, target);
    }
  }
}

std::string rest_of(CharacterSource& source) {
  std::string rest;
  for (int c = source.take(); c != CharacterSource::kEndOfInput; c = source.take()) rest += static_cast<char>(c);
  return rest;
}

struct ReadCase {
  const char* input;
  const char* reads;  // one letter per read
  std::vector<std::string> outcomes;
  const char* held_back = "";  // after the last read
  const char* unread = "";     // still in standard input after the last read
  bool failed = false;
  bool at_end = false;
};

const ReadCase kCases[] = {
    // Whole numbers.
    {.input = "42\n", .reads = "w", .outcomes = {"42"}, .held_back = "\n"},
    {.input = "  \t42\n", .reads = "w", .outcomes = {"42"}, .held_back = "\n"},
    {.input = "\n\n42\n", .reads = "w", .outcomes = {"42"}, .held_back = "\n"},
    {.input = "10 3\n", .reads = "ww", .outcomes = {"10", "3"}, .held_back = "\n"},
    {.input = "007\n", .reads = "w", .outcomes = {"7"}, .held_back = "\n"},
    {.input = "0x1A\n", .reads = "w", .outcomes = {"0"}, .held_back = "x", .unread = "1A\n"},
    {.input = "+7\n", .reads = "w", .outcomes = {"7"}, .held_back = "\n"},
    {.input = "- 5\n", .reads = "w", .outcomes = {"-5"}, .held_back = "\n"},
    {.input = "-\n5\n", .reads = "w", .outcomes = {"-5"}, .held_back = "\n"},
    {.input = "2147483647\n", .reads = "w", .outcomes = {"2147483647"}, .held_back = "\n"},
    {.input = "2147483648\n", .reads = "w", .outcomes = {"-2147483648"}, .held_back = "\n"},
    {.input = "4294967295\n", .reads = "w", .outcomes = {"-1"}, .held_back = "\n"},
    {.input = "4294967296\n", .reads = "w", .outcomes = {"0"}, .held_back = "\n"},
    {.input = "4294967303\n", .reads = "w", .outcomes = {"7"}, .held_back = "\n"},
    {.input = "-2147483649\n", .reads = "w", .outcomes = {"2147483647"}, .held_back = "\n"},
    {.input = "-2147483648\n", .reads = "w", .outcomes = {"-2147483648"}, .held_back = "\n"},
    // 10^30 + 5 reduced modulo 2^32, through the 64-bit wrap: 10^30 mod 2^64 = 0x4674EDEA40000000.
    {.input = "1000000000000000000000000000005\n", .reads = "w", .outcomes = {"1073741829"}, .held_back = "\n"},
    {.input = "12abc\n",
     .reads = "www",
     .outcomes = {"12", "fail", "fail"},
     .held_back = "a",
     .unread = "bc\n",
     .failed = true},
    {.input = "x\n", .reads = "w", .outcomes = {"fail"}, .held_back = "x", .unread = "\n", .failed = true},
    {.input = "+x\n", .reads = "w", .outcomes = {"fail"}, .held_back = "x", .unread = "\n", .failed = true},
    // A byte of all ones is a character like any other, not the end of input.
    {.input = "1\xff"
              "1\n",
     .reads = "ww",
     .outcomes = {"1", "fail"},
     .held_back = "\xff",
     .unread = "1\n",
     .failed = true},
    {.input = "12", .reads = "w", .outcomes = {"12"}},
    {.input = "12", .reads = "ww", .outcomes = {"12", "fail"}, .failed = true, .at_end = true},
    {.input = "-", .reads = "w", .outcomes = {"fail"}, .failed = true, .at_end = true},
    {.input = "", .reads = "w", .outcomes = {"fail"}, .failed = true, .at_end = true},
    {.input = "   \n", .reads = "wc", .outcomes = {"fail", "fail"}, .failed = true, .at_end = true},
    // Decimal numbers.
    {.input = "2,5\n", .reads = "dd", .outcomes = {"2", "fail"}, .held_back = ",", .unread = "5\n", .failed = true},
    {.input = ".5\n", .reads = "d", .outcomes = {"0.5"}, .held_back = "\n"},
    {.input = "5.\n", .reads = "d", .outcomes = {"5"}, .held_back = "\n"},
    {.input = "-.5\n", .reads = "d", .outcomes = {"-0.5"}, .held_back = "\n"},
    {.input = "+1.5\n", .reads = "d", .outcomes = {"1.5"}, .held_back = "\n"},
    {.input = "1e3\n", .reads = "d", .outcomes = {"1000"}, .held_back = "\n"},
    {.input = "2.5E-1\n", .reads = "d", .outcomes = {"0.25"}, .held_back = "\n"},
    {.input = "1.2.3\n", .reads = "dd", .outcomes = {"1.2", "0.29999999999999999"}, .held_back = "\n"},
    {.input = "1e\n", .reads = "d", .outcomes = {"1"}, .held_back = "e\n"},
    {.input = "1e+\n", .reads = "d", .outcomes = {"1"}, .held_back = "e+\n"},
    {.input = "1e+x", .reads = "dc", .outcomes = {"1", "e"}, .held_back = "+x"},
    {.input = "1e5.5\n", .reads = "dd", .outcomes = {"100000", "0.5"}, .held_back = "\n"},
    {.input = "1e400\n", .reads = "d", .outcomes = {"inf"}, .held_back = "\n"},
    {.input = "-1e400\n", .reads = "d", .outcomes = {"-inf"}, .held_back = "\n"},
    {.input = "1e-400\n", .reads = "d", .outcomes = {"0"}, .held_back = "\n"},
    {.input = "-1e-400\n", .reads = "d", .outcomes = {"-0"}, .held_back = "\n"},
    {.input = "-0\n", .reads = "d", .outcomes = {"-0"}, .held_back = "\n"},
    {.input = "e5\n", .reads = "d", .outcomes = {"fail"}, .held_back = "e", .unread = "5\n", .failed = true},
    {.input = ".\n", .reads = "d", .outcomes = {"fail"}, .held_back = ".\n", .failed = true},
    {.input = "-\n", .reads = "d", .outcomes = {"fail"}, .held_back = "-\n", .failed = true},
    {.input = "-.x\n", .reads = "d", .outcomes = {"fail"}, .held_back = "-.x", .unread = "\n", .failed = true},
    {.input = "- 5\n", .reads = "d", .outcomes = {"fail"}, .held_back = "- ", .unread = "5\n", .failed = true},
    // A sign only at the very start or right after the exponent letter.
    {.input = ".-5\n", .reads = "d", .outcomes = {"fail"}, .held_back = ".-", .unread = "5\n", .failed = true},
    {.input = "1-2\n", .reads = "d", .outcomes = {"1"}, .held_back = "-", .unread = "2\n"},
    {.input = "1.5+2\n", .reads = "d", .outcomes = {"1.5"}, .held_back = "+", .unread = "2\n"},
    {.input = "1e+-2\n", .reads = "d", .outcomes = {"1"}, .held_back = "e+-", .unread = "2\n"},
    {.input = "inf\n", .reads = "d", .outcomes = {"fail"}, .held_back = "i", .unread = "nf\n", .failed = true},
    {.input = "nan\n", .reads = "d", .outcomes = {"fail"}, .held_back = "n", .unread = "an\n", .failed = true},
    {.input = "0x10\n", .reads = "d", .outcomes = {"0"}, .held_back = "x", .unread = "10\n"},
    {.input = "3.5", .reads = "d", .outcomes = {"3.5"}, .at_end = true},
    {.input = "2e3", .reads = "d", .outcomes = {"2000"}, .at_end = true},
    {.input = "3.5", .reads = "dw", .outcomes = {"3.5", "fail"}, .failed = true, .at_end = true},
    {.input = "-", .reads = "d", .outcomes = {"fail"}, .held_back = "-", .failed = true, .at_end = true},
    {.input = "1e", .reads = "dc", .outcomes = {"1", "fail"}, .held_back = "e", .failed = true, .at_end = true},
    // Characters.
    {.input = "  +\n", .reads = "c", .outcomes = {"+"}, .unread = "\n"},
    {.input = "ja\n", .reads = "cc", .outcomes = {"j", "a"}, .unread = "\n"},
    {.input = "\n\nj\n", .reads = "c", .outcomes = {"j"}, .unread = "\n"},
    {.input = "\xe4\n", .reads = "c", .outcomes = {"\xe4"}, .unread = "\n"},
    {.input = "\x85\n", .reads = "c", .outcomes = {"\x85"}, .unread = "\n"},  // no whitespace above 127
    {.input = "\v\f\r\t x\n", .reads = "c", .outcomes = {"x"}, .unread = "\n"},
    {.input = "12x\n", .reads = "wc", .outcomes = {"12", "x"}, .unread = "\n"},
    // Mixed: a failure stops every later read, whatever its kind.
    {.input = "a\n5\n",
     .reads = "wdc",
     .outcomes = {"fail", "fail", "fail"},
     .held_back = "a",
     .unread = "\n5\n",
     .failed = true},
};

TEST(ReadingState, Reads) {
  for (const ReadCase& test : kCases) {
    SCOPED_TRACE(::testing::Message() << "input \"" << test.input << "\", reads " << test.reads);
    CharacterSource source{std::string_view(test.input)};
    OutputChannel channel{std::span<char>{}};  // the reads write nothing
    ReadingState reading(source, channel);
    std::vector<std::string> outcomes;
    for (const char* kind = test.reads; *kind != '\0'; ++kind) outcomes.push_back(perform(reading, *kind));
    EXPECT_EQ(outcomes, test.outcomes);
    EXPECT_EQ(reading.held_back(), test.held_back);
    EXPECT_EQ(reading.failed(), test.failed);
    EXPECT_EQ(reading.at_end(), test.at_end);
    EXPECT_EQ(rest_of(source), test.unread);
  }
}

TEST(ReadingState, ClosingPauseGoesPastTheHeldBackCharacters) {
  struct PauseCase {
    const char* input;
    const char* reads;
    const char* unread_after_pause;
  };
  const PauseCase cases[] = {
      {"3\n\n", "w", ""},  // the Enter after the number is held back: the pause takes the next line end
      {"3\nrest\n", "w", "est\n"},
      {"3 x\n", "w", "\n"},    // the space is held back, the pause takes the x at once
      {"a\nb\n", "w", "b\n"},  // after a failure too
      {"-\nb\n", "d", "\n"},   // the failed read took the line end: the pause takes the next line's first
      {"", "w", ""},
  };
  for (const PauseCase& test : cases) {
    SCOPED_TRACE(test.input);
    CharacterSource source{std::string_view(test.input)};
    OutputChannel channel{std::span<char>{}};  // the reads write nothing
    ReadingState reading(source, channel);
    for (const char* kind = test.reads; *kind != '\0'; ++kind) perform(reading, *kind);
    const std::string held_back(reading.held_back());
    reading.closing_pause();
    EXPECT_EQ(reading.held_back(), held_back);
    EXPECT_EQ(rest_of(source), test.unread_after_pause);
  }
}

TEST(ReadingState, ReadsFlushOutputUnlessRefused) {
  CharacterSource source{std::string_view("5 x")};
  char memory[64];
  OutputChannel channel(memory);
  ReadingState reading(source, channel);
  std::int32_t number = 0;

  channel.write("prompt 1:");
  EXPECT_EQ(channel.delivered(), "");
  reading.read_whole_number(number);
  EXPECT_EQ(channel.delivered(), "prompt 1:");

  channel.write("prompt 2:");
  reading.read_whole_number(number);  // fails at the x
  EXPECT_EQ(channel.delivered(), "prompt 1:prompt 2:");

  channel.write("prompt 3:");
  reading.read_whole_number(number);  // refused: no flush
  EXPECT_EQ(channel.delivered(), "prompt 1:prompt 2:");

  reading.closing_pause();
  EXPECT_EQ(channel.delivered(), "prompt 1:prompt 2:prompt 3:");
}

TEST(ReadingState, DecimalReadsOfAHundredMillionDigits) {
  constexpr std::size_t kDigits = 100'000'000;
  struct HugeCase {
    const char* name;
    std::string text;
    double expected;
  };
  const HugeCase cases[] = {
      // 10^(10^8 - 1): far beyond the largest double.
      {"a 1 and zeros", "1" + std::string(kDigits - 1, '0'), std::numeric_limits<double>::infinity()},
      // The same digits brought back into range by the exponent.
      {"a 1 and zeros, then an exponent", "1" + std::string(kDigits - 1, '0') + "e-99999990", 1e9},
      // Every digit significant: rounds as its first seventeen do.
      {"threes after the point", "0." + std::string(kDigits, '3'), 1.0 / 3.0},
  };
  for (const HugeCase& test : cases) {
    SCOPED_TRACE(test.name);
    const std::string input = test.text + "\n";
    CharacterSource source{std::string_view(input)};
    OutputChannel channel{std::span<char>{}};  // the reads write nothing
    ReadingState reading(source, channel);
    double value = 0;
    ASSERT_TRUE(reading.read_decimal_number(value));
    EXPECT_EQ(value, test.expected);
    EXPECT_EQ(reading.held_back(), "\n");
  }
}

// Numbers longer than a block of the input, arriving through a pipe in
// pieces of many sizes: each run of digits crosses pieces and blocks, and
// the reads must give what they give from memory.
TEST(ReadingState, RunsOfDigitsAcrossPiecesAndBlocks) {
  constexpr std::size_t kLongRun = 200'000;  // three blocks of 64 KiB and more
  std::string pattern;
  for (std::size_t i = 0; i < kLongRun; ++i) pattern += static_cast<char>('0' + (i * 7 + 3) % 10);
  std::uint32_t whole_expected = 0;  // the digits modulo 2^32
  for (const char digit : pattern) whole_expected = whole_expected * 10 + static_cast<std::uint32_t>(digit - '0');
  // 0.5 behind a long run of zeros; 1/3 as a long run of threes; the pattern as a whole number.
  const std::string input = "0." + std::string(kLongRun, '0') + "5e" + std::to_string(kLongRun) + "\n0." +
                            std::string(kLongRun, '3') + " " + pattern + "\nx";
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  // The writer is a child process: some targets' static C libraries start no threads.
  const pid_t writer = ::fork();
  if (writer == 0) {
    ::close(ends[0]);
    std::size_t at = 0;
    for (std::size_t piece = 1; at < input.size(); piece = piece * 3 % 65'521 + 1) {
      const std::size_t size = std::min(piece, input.size() - at);
      if (::write(ends[1], input.data() + at, size) != static_cast<ssize_t>(size)) ::_exit(1);
      at += size;
    }
    ::_exit(0);
  }
  ::close(ends[1]);
  CharacterSource source(ends[0]);
  OutputChannel channel{std::span<char>{}};  // the reads write nothing
  ReadingState reading(source, channel);
  double half = 0;
  double third = 0;
  std::int32_t whole = 0;
  EXPECT_TRUE(reading.read_decimal_number(half));
  EXPECT_TRUE(reading.read_decimal_number(third));
  EXPECT_TRUE(reading.read_whole_number(whole));
  EXPECT_EQ(reading.held_back(), "\n");
  EXPECT_EQ(rest_of(source), "x");
  int status = 0;
  ::waitpid(writer, &status, 0);
  ::close(ends[0]);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the writer failed";
  EXPECT_EQ(half, 0.5);
  EXPECT_EQ(third, 1.0 / 3.0);
  EXPECT_EQ(static_cast<std::uint32_t>(whole), whole_expected);
}

}  // namespace
