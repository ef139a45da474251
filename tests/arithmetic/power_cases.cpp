// Reading and writing the fixed cases, in plain C++ for every target.

#include "power_cases.hpp"

#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

namespace power_testing {

namespace {

std::optional<std::uint64_t> parsed(const std::string& word) {
  if (word.size() != 16) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : word) {
    const char* const digits = "0123456789abcdef";
    const char* const digit = std::strchr(digits, c);
    if (digit == nullptr || c == '\0') return std::nullopt;
    value = (value << 4) | static_cast<std::uint64_t>(digit - digits);
  }
  return value;
}

}  // namespace

void Checksum::add(double result) {
  std::uint64_t bits =
      std::bit_cast<std::uint64_t>(std::isnan(result) ? std::numeric_limits<double>::quiet_NaN() : result);
  for (int byte = 0; byte < 8; ++byte, bits >>= 8) hash_ = (hash_ ^ (bits & 0xff)) * kPrime;
}

std::string hexadecimal(std::uint64_t value) {
  std::string text(16, '0');
  for (int i = 15; i >= 0; --i, value >>= 4) text[i] = "0123456789abcdef"[value & 0xf];
  return text;
}

std::optional<Cases> read_cases(const std::string& path) {
  std::ifstream file(path);
  if (!file) return std::nullopt;
  Cases cases;
  bool summed = false;
  for (std::string line; std::getline(file, line);) {
    if (line.empty() || line.front() == '#') continue;
    std::istringstream words(line);
    std::string first;
    std::string second;
    words >> first >> second;
    const std::optional<std::uint64_t> a = parsed(second);
    if (!a) return std::nullopt;
    if (first == "checksum") {
      cases.checksum = *a;
      summed = true;
      continue;
    }
    const std::optional<std::uint64_t> x = parsed(first);
    if (!x || summed) return std::nullopt;
    cases.pairs.emplace_back(std::bit_cast<double>(*x), std::bit_cast<double>(*a));
  }
  if (!summed) return std::nullopt;
  return cases;
}

std::string text_of_cases(const Cases& cases) {
  std::string text =
      "# The fixed cases of the power: each line the bits of x and of y, written by\n"
      "# build/bin/power_long_check --write-cases; the checksum is that of MPFR's results.\n";
  for (const auto& [x, y] : cases.pairs)
    text += hexadecimal(std::bit_cast<std::uint64_t>(x)) + " " + hexadecimal(std::bit_cast<std::uint64_t>(y)) + "\n";
  text += "checksum " + hexadecimal(cases.checksum) + "\n";
  return text;
}

}  // namespace power_testing
