// The grammars of the formatted reads, the held-back characters, the sticky
// failure and the closing pause.

#include "console/reading_state.hpp"

#include <cassert>

#include "console/digit_run.hpp"

namespace console {

namespace {

constexpr int kEnd = CharacterSource::kEndOfInput;

bool is_whitespace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool is_sign(int c) { return c == '+' || c == '-'; }

}  // namespace

int ReadingState::take_held_back() {
  const int c = static_cast<unsigned char>(held_back_[0]);
  --held_back_count_;
  for (int i = 0; i < held_back_count_; ++i) held_back_[i] = held_back_[i + 1];
  if (held_back_count_ == 0) held_back_passed_ = false;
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

// The digits after the one just taken, a block at a time, a run that
// reaches the end of a block going on in the next. A digit is never held
// back, so they all come from the input.
template <typename TakeDigits>
int ReadingState::take_digit_run(TakeDigits take_digits) {
  assert(held_back_count_ == 0);
  while (input_.wait_for_more()) {
    const std::string_view block = input_.buffered();
    const std::size_t length = take_digits(block);
    if (length < block.size()) {
      input_.skip(length + 1);  // with the character after the run, which is returned
      return static_cast<unsigned char>(block[length]);
    }
    input_.skip(length);
  }
  return kEnd;
}

void ReadingState::stop_at(int c) {
  if (c == kEnd) {
    at_end_ = true;
  } else {
    hold_back(c);
  }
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
  if (!is_decimal_digit(c)) {
    hold_back(c);
    failed_ = true;
    return false;
  }
  // Found and added up in one pass; unsigned, so it wraps modulo 2^64.
  std::uint64_t value = static_cast<unsigned>(c - '0');
  c = take_digit_run([&value](std::string_view block) {
    const char* digit = block.data();
    const char* const end = digit + block.size();
    for (; digit != end && is_decimal_digit(*digit); ++digit)
      value = value * 10 + static_cast<unsigned char>(*digit - '0');
    return static_cast<std::size_t>(digit - block.data());
  });
  if (c != kEnd) hold_back(c);
  if (negative) value = 0 - value;
  target = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  return true;
}

// The first digit, just taken, is given back to the input, still in its
// block, so that add_run is handed each run whole, found eight characters at
// a time.
template <typename AddRun>
int ReadingState::take_runs_of_digits(AddRun add_run) {
  input_.untake();
  return take_digit_run([&add_run](std::string_view block) {
    const std::size_t length = digit_run_length(block);
    add_run(block.substr(0, length));
    return length;
  });
}

int ReadingState::take_mantissa_digits(DecimalNumber& number, bool before_point) {
  return take_runs_of_digits([&number, before_point](std::string_view run) { number.add_digits(run, before_point); });
}

void ReadingState::take_exponent(int letter, DecimalNumber& number) {
  int c = take();
  const int sign = is_sign(c) ? c : 0;
  if (sign != 0) c = take();
  if (!is_decimal_digit(c)) {
    // A dangling exponent is not part of the number: the letter and its sign
    // are given back, and the exponent stays 0.
    stop_at(c);
    if (sign != 0) hold_back(sign);
    hold_back(letter);
    return;
  }
  if (sign == '-') number.set_exponent_negative();
  stop_at(take_runs_of_digits([&number](std::string_view run) { number.add_exponent_digits(run); }));
}

// The grammar is ours: fast_float takes "inf" and "nan", refuses a leading
// "+" and needs the whole text at once, while this read takes characters as
// they arrive and holds back the ones it stops at. The digits then pass
// through the window of DecimalNumber to the library. The steps: a sign,
// digits, a point and digits, at least one digit in all, then an exponent.
bool ReadingState::read_decimal_number(double& target) {
  int c = start_item();
  if (c == kEnd) return false;
  DecimalNumber number;

  const int sign = is_sign(c) ? c : 0;
  if (sign != 0) {
    if (sign == '-') number.set_negative();
    c = take();
  }
  bool digit_taken = false;
  if (is_decimal_digit(c)) {
    c = take_mantissa_digits(number, true);
    digit_taken = true;
  }
  const bool point_taken = c == '.';
  if (point_taken) {
    c = take();
    if (is_decimal_digit(c)) {
      c = take_mantissa_digits(number, false);
      digit_taken = true;
    }
  }
  if (!digit_taken) {
    // Nothing that makes a number: give back what was taken, in its order.
    stop_at(c);
    if (point_taken) hold_back('.');
    if (sign != 0) hold_back(sign);
    failed_ = true;
    return false;
  }
  if (c == 'e' || c == 'E') {
    take_exponent(c, number);
  } else {
    stop_at(c);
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
  if (output_.failed()) return;
  if (input_.take() != kEnd && held_back_count_ > 0) held_back_passed_ = true;
}

}  // namespace console
