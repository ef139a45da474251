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
  const char* held_back;  // after the last read
  const char* unread;     // still in standard input after the last read
  bool failed;
  bool at_end;
};

const ReadCase kCases[] = {
    // Whole numbers.
    {"42\n", "w", {"42"}, "\n", "", false, false},
    {"  \t42\n", "w", {"42"}, "\n", "", false, false},
    {"\n\n42\n", "w", {"42"}, "\n", "", false, false},
    {"10 3\n", "ww", {"10", "3"}, "\n", "", false, false},
    {"007\n", "w", {"7"}, "\n", "", false, false},
    {"0x1A\n", "w", {"0"}, "x", "1A\n", false, false},
    {"+7\n", "w", {"7"}, "\n", "", false, false},
    {"- 5\n", "w", {"-5"}, "\n", "", false, false},
    {"-\n5\n", "w", {"-5"}, "\n", "", false, false},
    {"2147483647\n", "w", {"2147483647"}, "\n", "", false, false},
    {"2147483648\n", "w", {"-2147483648"}, "\n", "", false, false},
    {"4294967295\n", "w", {"-1"}, "\n", "", false, false},
    {"4294967296\n", "w", {"0"}, "\n", "", false, false},
    {"4294967303\n", "w", {"7"}, "\n", "", false, false},
    {"-2147483649\n", "w", {"2147483647"}, "\n", "", false, false},
    {"-2147483648\n", "w", {"-2147483648"}, "\n", "", false, false},
    // 10^30 + 5 reduced modulo 2^32, through the 64-bit wrap: 10^30 mod 2^64 = 0x4674EDEA40000000.
    {"1000000000000000000000000000005\n", "w", {"1073741829"}, "\n", "", false, false},
    {"12abc\n", "www", {"12", "fail", "fail"}, "a", "bc\n", true, false},
    {"x\n", "w", {"fail"}, "x", "\n", true, false},
    {"+x\n", "w", {"fail"}, "x", "\n", true, false},
    {"12", "w", {"12"}, "", "", false, false},
    {"12", "ww", {"12", "fail"}, "", "", true, true},
    {"-", "w", {"fail"}, "", "", true, true},
    {"", "w", {"fail"}, "", "", true, true},
    {"   \n", "wc", {"fail", "fail"}, "", "", true, true},
    // Decimal numbers.
    {"2,5\n", "dd", {"2", "fail"}, ",", "5\n", true, false},
    {".5\n", "d", {"0.5"}, "\n", "", false, false},
    {"5.\n", "d", {"5"}, "\n", "", false, false},
    {"-.5\n", "d", {"-0.5"}, "\n", "", false, false},
    {"+1.5\n", "d", {"1.5"}, "\n", "", false, false},
    {"1e3\n", "d", {"1000"}, "\n", "", false, false},
    {"2.5E-1\n", "d", {"0.25"}, "\n", "", false, false},
    {"1.2.3\n", "dd", {"1.2", "0.29999999999999999"}, "\n", "", false, false},
    {"1e\n", "d", {"1"}, "e\n", "", false, false},
    {"1e+\n", "d", {"1"}, "e+\n", "", false, false},
    {"1e+x", "dc", {"1", "e"}, "+x", "", false, false},
    {"1e5.5\n", "dd", {"100000", "0.5"}, "\n", "", false, false},
    {"1e400\n", "d", {"inf"}, "\n", "", false, false},
    {"-1e400\n", "d", {"-inf"}, "\n", "", false, false},
    {"1e-400\n", "d", {"0"}, "\n", "", false, false},
    {"-1e-400\n", "d", {"-0"}, "\n", "", false, false},
    {"-0\n", "d", {"-0"}, "\n", "", false, false},
    {"e5\n", "d", {"fail"}, "e", "5\n", true, false},
    {".\n", "d", {"fail"}, ".\n", "", true, false},
    {"-\n", "d", {"fail"}, "-\n", "", true, false},
    {"-.x\n", "d", {"fail"}, "-.x", "\n", true, false},
    {"- 5\n", "d", {"fail"}, "- ", "5\n", true, false},
    // A sign only at the very start or right after the exponent letter.
    {".-5\n", "d", {"fail"}, ".-", "5\n", true, false},
    {"1-2\n", "d", {"1"}, "-", "2\n", false, false},
    {"1.5+2\n", "d", {"1.5"}, "+", "2\n", false, false},
    {"1e+-2\n", "d", {"1"}, "e+-", "2\n", false, false},
    {"inf\n", "d", {"fail"}, "i", "nf\n", true, false},
    {"nan\n", "d", {"fail"}, "n", "an\n", true, false},
    {"0x10\n", "d", {"0"}, "x", "10\n", false, false},
    {"3.5", "d", {"3.5"}, "", "", false, true},
    {"3.5", "dw", {"3.5", "fail"}, "", "", true, true},
    {"-", "d", {"fail"}, "-", "", true, true},
    {"1e", "dc", {"1", "fail"}, "e", "", true, true},
    // Characters.
    {"  +\n", "c", {"+"}, "", "\n", false, false},
    {"ja\n", "cc", {"j", "a"}, "", "\n", false, false},
    {"\n\nj\n", "c", {"j"}, "", "\n", false, false},
    {"\xe4\n", "c", {"\xe4"}, "", "\n", false, false},
    {"\x85\n", "c", {"\x85"}, "", "\n", false, false},  // no whitespace above 127
    {"\v\f\r\t x\n", "c", {"x"}, "", "\n", false, false},
    {"12x\n", "wc", {"12", "x"}, "", "\n", false, false},
    // Mixed: a failure stops every later read, whatever its kind.
    {"a\n5\n", "wdc", {"fail", "fail", "fail"}, "a", "\n5\n", true, false},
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
