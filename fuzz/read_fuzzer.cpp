// Arbitrary bytes as standard input to a sequence of reads chosen by the
// bytes themselves. Every read must either store exactly the value that an
// independent conversion gives for the characters it consumed, or fail with
// its target untouched; no character may be lost or invented; and once a read
// has failed, no read may take a character.
//
// Input layout: the first kChoiceBytes bytes choose the reads, the rest is
// the text on standard input.

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "console/character_source.hpp"
#include "console/output_channel.hpp"
#include "console/reading_state.hpp"

namespace {

// Sixteen reads are more than any dialogue makes before its input is spent.
constexpr std::size_t kChoiceBytes = 16;

enum class Read { kWholeNumber, kDecimalNumber, kCharacter, kClosingPause };

[[noreturn]] void fail(const char* what, std::string_view seen) {
  std::fprintf(stderr, "invariant broken: %s; characters seen: \"%.*s\"\n", what, static_cast<int>(seen.size()),
               seen.data());
  std::abort();
}

bool is_whitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view without_leading_whitespace(std::string_view text) {
  while (!text.empty() && is_whitespace(text.front())) text.remove_prefix(1);
  return text;
}

// A sign, whitespace, digits; the value modulo 2^32 as a plain loop would
// compute it.
void check_whole_number(std::string_view consumed, std::int32_t value) {
  std::string_view text = without_leading_whitespace(consumed);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text = without_leading_whitespace(text.substr(1));
  }
  if (text.empty()) fail("a whole number without digits was stored", consumed);
  std::uint32_t expected = 0;
  for (char c : text) {
    if (!is_digit(c)) fail("a whole number consumed a non-digit", consumed);
    expected = expected * 10u + static_cast<std::uint32_t>(c - '0');
  }
  if (negative) expected = 0u - expected;
  if (static_cast<std::uint32_t>(value) != expected) fail("whole number differs from the modulo 2^32 loop", consumed);
}

// The grammar: sign, digits with at most one point and at least one digit,
// then optionally e or E, a sign and at least one digit. strtod must agree on
// every bit, the sign of zero included.
void check_decimal_number(std::string_view consumed, double value) {
  const std::string_view text = without_leading_whitespace(consumed);
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  int digits = 0;
  bool point = false;
  for (; i < text.size() && (is_digit(text[i]) || (text[i] == '.' && !point)); ++i) {
    if (text[i] == '.')
      point = true;
    else
      ++digits;
  }
  if (digits == 0) fail("a decimal number without mantissa digits was stored", consumed);
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t exponent_start = i;
    while (i < text.size() && is_digit(text[i])) ++i;
    if (i == exponent_start) fail("an exponent without digits was consumed", consumed);
  }
  if (i != text.size()) fail("a decimal number consumed characters outside its grammar", consumed);

  const std::string terminated(text);
  char* end = nullptr;
  const double expected = std::strtod(terminated.c_str(), &end);
  if (end != terminated.c_str() + terminated.size()) fail("strtod does not take the whole number", consumed);
  if (std::bit_cast<std::uint64_t>(expected) != std::bit_cast<std::uint64_t>(value))
    fail("decimal number differs from strtod", consumed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::size_t choice_count = size < kChoiceBytes ? size : kChoiceBytes;
  const std::string_view input(reinterpret_cast<const char*>(data) + choice_count, size - choice_count);

  console::CharacterSource source(input);
  // A source of text in memory holds all of it from the start: what it still
  // holds is what has not been taken.
  const auto taken_from = [&input](const console::CharacterSource& text) {
    return input.size() - text.buffered().size();
  };
  console::OutputChannel channel{std::span<char>{}};  // the reads write nothing
  console::ReadingState reading(source, channel);

  for (std::size_t choice = 0; choice < choice_count; ++choice) {
    const auto read = static_cast<Read>(data[choice] % 4);
    const bool refused = reading.failed() || reading.at_end();
    const std::string held_before(reading.held_back());
    const std::size_t taken_before = taken_from(source);

    constexpr std::int32_t kUntouchedWhole = 0x5a5a5a5a;
    constexpr double kUntouchedDecimal = -12345.678;
    constexpr char kUntouchedCharacter = '\x7f';
    std::int32_t whole = kUntouchedWhole;
    double decimal = kUntouchedDecimal;
    char character = kUntouchedCharacter;
    bool stored = false;
    switch (read) {
      case Read::kWholeNumber:
        stored = reading.read_whole_number(whole);
        break;
      case Read::kDecimalNumber:
        stored = reading.read_decimal_number(decimal);
        break;
      case Read::kCharacter:
        stored = reading.read_character(character);
        break;
      case Read::kClosingPause:
        reading.closing_pause();
        break;
    }

    const std::size_t taken_after = taken_from(source);
    if (taken_after < taken_before || taken_after > input.size()) fail("taken count out of order", input);
    const std::string_view taken_now = input.substr(taken_before, taken_after - taken_before);
    const std::string held_after(reading.held_back());

    if (read == Read::kClosingPause) {
      // Straight from the input, past what is held back: at most one character.
      if (taken_now.size() > 1 || held_after != held_before) fail("closing pause took more than one character", input);
      continue;
    }
    if (refused) {
      if (stored || !taken_now.empty() || held_after != held_before || !reading.failed())
        fail("a refused read took input or stored a value", input);
    }
    // What this read saw: what was held back, then what it took. What it holds
    // back now must be the end of that, in the same order.
    const std::string seen = held_before + std::string(taken_now);
    if (held_after.size() > seen.size() ||
        seen.compare(seen.size() - held_after.size(), held_after.size(), held_after) != 0)
      fail("held-back characters are not the last ones seen", seen);
    const std::string_view consumed = std::string_view(seen).substr(0, seen.size() - held_after.size());

    const bool untouched = whole == kUntouchedWhole &&
                           std::bit_cast<std::uint64_t>(decimal) == std::bit_cast<std::uint64_t>(kUntouchedDecimal) &&
                           character == kUntouchedCharacter;
    if (!stored) {
      if (!untouched) fail("a failed read changed its target", seen);
      if (!reading.failed()) fail("a failed read did not set failed", seen);
      // Only whitespace is gone; a whole number also uses up its sign and
      // the whitespace after it.
      std::string_view rest = without_leading_whitespace(consumed);
      if (read == Read::kWholeNumber && !rest.empty() && (rest.front() == '+' || rest.front() == '-'))
        rest = without_leading_whitespace(rest.substr(1));
      if (!rest.empty()) fail("a failed read consumed more than whitespace", seen);
      continue;
    }
    switch (read) {
      case Read::kWholeNumber:
        check_whole_number(consumed, whole);
        break;
      case Read::kDecimalNumber:
        check_decimal_number(consumed, decimal);
        break;
      case Read::kCharacter: {
        const std::string_view text = without_leading_whitespace(consumed);
        if (text.size() != 1 || text.front() != character) fail("a character read stored another character", seen);
        break;
      }
      case Read::kClosingPause:
        break;
    }
  }
  return 0;
}
