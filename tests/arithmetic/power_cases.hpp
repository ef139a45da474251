#pragma once
// The fixed cases of the power (power_cases.txt) and the checksum of their
// results, which every build computes alike: a line of each pair's bits in
// hexadecimal, "x y", lines starting with # left out, and a last line
// "checksum <16 hexadecimal digits>". The checksum is FNV-1a over the
// results' bits, each NaN as one, a byte at a time from the lowest.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace power_testing {

struct Cases {
  std::vector<std::pair<double, double>> pairs;
  std::uint64_t checksum = 0;
};

// The cases of the file, or nothing where it cannot be read or parsed.
std::optional<Cases> read_cases(const std::string& path);
std::string text_of_cases(const Cases& cases);

class Checksum {
 public:
  void add(double result);
  std::uint64_t value() const { return hash_; }

 private:
  static constexpr std::uint64_t kOffsetBasis = 0xcbf29ce484222325;
  static constexpr std::uint64_t kPrime = 0x100000001b3;
  std::uint64_t hash_ = kOffsetBasis;
};

std::string hexadecimal(std::uint64_t value);

}  // namespace power_testing
