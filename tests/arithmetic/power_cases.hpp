#pragma once
// The power's fixed cases, each with the result that MPFR gives for it:
// the named cases, a share of every family and the worst cases that the
// long check found. A file holds a line "x y result" of each case, the bits
// of each double in 16 hexadecimal digits; a # starts a comment, to the end
// of its line. Every build checks every case (power_fixed_cases), natively,
// under qemu-user and under Wine, and names each pair that it gets wrong.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace power_testing {

struct Case {
  double x;
  double y;
  double expected;
  int line;  // in its file
};

// The cases of the file, or nothing where it cannot be read or a line is
// not a case.
std::optional<std::vector<Case>> read_cases(const std::string& path);

// A line of a case file, and a comment line.
std::string case_line(double x, double y, double expected);
std::string comment_line(std::string_view text);

// The bits of a double in 16 hexadecimal digits, and as text to read.
std::string hexadecimal(std::uint64_t value);
std::string shown(double value);
// Whether two results are the same: the same bits, or both NaN.
bool same_result(double a, double b);

}  // namespace power_testing
