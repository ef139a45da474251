// Reading and writing the fixed cases, in plain C++ for every target.

#include "power_cases.hpp"

#include <bit>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace power_testing {

namespace {

// A digit's place in this string is its value, for reading and writing alike. Capitals are not
// found, so a word with A to F is rejected.
constexpr std::string_view kDigits = "0123456789abcdef";

// Takes exactly 16 digits without a 0x, so the empty word that a missing column leaves is rejected
// too.
std::optional<std::uint64_t> parsed(const std::string& word) {
  if (word.size() != 16) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : word) {
    const std::size_t digit = kDigits.find(c);
    if (digit == std::string_view::npos) return std::nullopt;
    value = (value << 4) | digit;
  }
  return value;
}

}  // namespace

std::string hexadecimal(std::uint64_t value) {
  // Leading zeros stay, since parsed accepts no shorter word: 1.0 gives 3ff0000000000000.
  std::string text(16, '0');
  for (int i = 15; i >= 0; --i, value >>= 4) text[static_cast<std::size_t>(i)] = kDigits[value & 0xf];
  return text;
}

std::string shown(double value) {
  if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : std::signbit(value) ? "-inf" : "inf";
  char text[40];
  const auto result = std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::hex);
  // The sign comes from the sign bit, so that -0.0 shows as -0x0p+0; to_chars writes neither the
  // 0x nor a closing null.
  return (std::signbit(value) ? "-0x" : "0x") + std::string(text, result.ptr);
}

bool same_result(double a, double b) {
  // Comparing bits tells 0 from -0, which == would not.
  return (std::isnan(a) && std::isnan(b)) || std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

std::optional<std::vector<Case>> read_cases(const std::string& path) {
  std::ifstream file(path);
  if (!file) return std::nullopt;
  std::vector<Case> cases;
  int number = 0;
  for (std::string line; std::getline(file, line);) {
    ++number;
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string x;
    std::string y;
    std::string expected;
    std::string more;
    // Blank and comment lines are skipped but already counted, so number stays the line's place in
    // the file.
    if (!(words >> x)) continue;
    words >> y >> expected;
    const std::optional<std::uint64_t> x_bits = parsed(x);
    const std::optional<std::uint64_t> y_bits = parsed(y);
    const std::optional<std::uint64_t> expected_bits = parsed(expected);
    // One line with a bad, missing or fourth word rejects the whole file.
    if (!x_bits || !y_bits || !expected_bits || (words >> more)) return std::nullopt;
    cases.push_back({std::bit_cast<double>(*x_bits), std::bit_cast<double>(*y_bits),
                     std::bit_cast<double>(*expected_bits), number});
  }
  return cases;
}

std::string case_line(double x, double y, double expected) {
  return hexadecimal(std::bit_cast<std::uint64_t>(x)) + " " + hexadecimal(std::bit_cast<std::uint64_t>(y)) + " " +
         hexadecimal(std::bit_cast<std::uint64_t>(expected)) + "  # " + shown(x) + " to " + shown(y) + " is " +
         shown(expected) + "\n";
}

// A line break inside text would end the comment early, and read_cases would take the rest for a
// case.
std::string comment_line(std::string_view text) { return text.empty() ? "#\n" : "# " + std::string(text) + "\n"; }

}  // namespace power_testing
