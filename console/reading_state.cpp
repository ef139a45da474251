// The grammars of the formatted reads, the held-back characters, the sticky
// failure and the closing pause.

#include "console/reading_state.hpp"

#include <cassert>

namespace console {

namespace {

constexpr int kEnd = CharacterSource::kEndOfInput;

bool is_whitespace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool is_sign(int c) { return c == '+' || c == '-'; }

}  // namespace

int ReadingState::take_held_back() {
  const int c = static_cast<unsigned char>(held_back_[0]);
  --held_back_count_;
  for (int i = 0; i < held_back_count_; ++i) held_back_[i] = held_back_[i + 1];
  return c;
}

void ReadingState::hold_back(int c) {
  assert(held_back_count_ < kHeldBackCapacity);
  for (int i = held_back_count_; i > 0; --i) held_back_[i] = held_back_[i - 1];
  held_back_[0] = static_cast<char>(c);
  ++held_back_count_;
}

int ReadingState::skip_whitespace() {
  int c = take();
  while (is_whitespace(c)) c = take();
  return c;
}

int ReadingState::start_item() {
  if (failed_ || at_end_) {
    failed_ = true;
    return kEnd;
  }
  output_.flush();
  // Output that is gone for good ends the dialogue: nobody sees what it asks.
  if (output_.failed()) {
    failed_ = true;
    return kEnd;
  }
  const int c = skip_whitespace();
  if (c == kEnd) failed_ = at_end_ = true;
  return c;
}

bool ReadingState::read_whole_number(std::int32_t& target) {
  int c = start_item();
  if (c == kEnd) return false;
  const bool negative = c == '-';
  if (is_sign(c)) {
    c = skip_whitespace();
    if (c == kEnd) {
      failed_ = at_end_ = true;
      return false;
    }
  }
  if (!is_digit(c)) {
    hold_back(c);
    failed_ = true;
    return false;
  }
  std::uint64_t value = 0;  // unsigned, so it wraps modulo 2^64 as it grows
  for (; is_digit(c); c = take()) value = value * 10 + static_cast<unsigned>(c - '0');
  if (c != kEnd) hold_back(c);
  if (negative) value = 0 - value;
  target = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  return true;
}

int ReadingState::take_digit_run(int first, DecimalNumber& number, bool before_point) {
  int c = first;
  for (; is_digit(c); c = take()) number.add_digit(static_cast<char>(c), before_point);
  return c;
}

// The grammar is ours: fast_float takes "inf" and "nan", refuses a leading
// "+" and needs the whole text at once, while this read takes
// characters one at a time as they arrive and holds back the ones it stops
// at. The digits then pass through the window of DecimalNumber to the library.
bool ReadingState::read_decimal_number(double& target) {
  int c = start_item();
  if (c == kEnd) return false;

  DecimalNumber number;
  int sign = 0;  // the mantissa's sign, if one was taken
  bool point_taken = false;
  bool mantissa_digit_taken = false;
  int exponent_letter = 0;  // e or E, once taken
  int exponent_sign = 0;
  bool exponent_digit_taken = false;
  bool sign_allowed = true;
  for (;;) {
    if (is_digit(c)) {
      if (exponent_letter == 0) {
        c = take_digit_run(c, number, !point_taken);
        mantissa_digit_taken = true;
      } else {
        do {
          number.add_exponent_digit(c - '0');
          c = take();
        } while (is_digit(c));
        exponent_digit_taken = true;
      }
      sign_allowed = false;
      continue;  // c is the character after the run
    }
    if (is_sign(c) && sign_allowed) {
      if (exponent_letter == 0) {
        sign = c;
        if (c == '-') number.set_negative();
      } else {
        exponent_sign = c;
        if (c == '-') number.set_exponent_negative();
      }
      sign_allowed = false;
    } else if (c == '.' && !point_taken && exponent_letter == 0) {
      point_taken = true;
      sign_allowed = false;
    } else if ((c == 'e' || c == 'E') && exponent_letter == 0 && mantissa_digit_taken) {
      exponent_letter = c;
      sign_allowed = true;
    } else {
      break;
    }
    c = take();
  }
  const bool input_ended = c == kEnd;
  if (!input_ended) hold_back(c);
  if (input_ended) at_end_ = true;

  if (!mantissa_digit_taken) {
    // Nothing that makes a number: give back what was taken, in its order.
    if (point_taken) hold_back('.');
    if (sign != 0) hold_back(sign);
    failed_ = true;
    return false;
  }
  if (exponent_letter != 0 && !exponent_digit_taken) {
    // A dangling exponent is not part of the number.
    if (exponent_sign != 0) hold_back(exponent_sign);
    hold_back(exponent_letter);  // the exponent stays 0
  }
  target = number.to_double();
  return true;
}

bool ReadingState::read_character(char& target) {
  const int c = start_item();
  if (c == kEnd) return false;
  target = static_cast<char>(c);
  return true;
}

void ReadingState::closing_pause() {
  output_.flush();
  if (!output_.failed()) input_.take();
}

}  // namespace console
