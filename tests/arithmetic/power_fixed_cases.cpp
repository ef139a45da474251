// The power on its fixed cases, in every build: natively, under qemu-user
// and under Wine. Names each pair whose result is not the one the file
// gives, and exits with 1 where any is, or a file cannot be read.
//   power_fixed_cases <cases file>...

#include <cstdio>
#include <string>

#include "arithmetic/power.hpp"
#include "power_cases.hpp"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: power_fixed_cases <cases file>...\n", stderr);
    return 2;
  }
  constexpr int kNamedAtMost = 20;
  int status = 0;
  for (int file = 1; file < argc; ++file) {
    const std::optional<std::vector<power_testing::Case>> cases = power_testing::read_cases(argv[file]);
    if (!cases) {
      std::fprintf(stderr, "power_fixed_cases: cannot read the cases of %s\n", argv[file]);
      status = 1;
      continue;
    }
    int wrong = 0;
    for (const power_testing::Case& item : *cases) {
      const double power = arithmetic::power(item.x, item.y);
      if (power_testing::same_result(power, item.expected)) continue;
      if (++wrong <= kNamedAtMost) {
        std::printf("%s:%d: %s to %s: expected %s, got %s\n", argv[file], item.line,
                    power_testing::shown(item.x).c_str(), power_testing::shown(item.y).c_str(),
                    power_testing::shown(item.expected).c_str(), power_testing::shown(power).c_str());
      }
    }
    std::printf("power: %zu cases of %s, %d wrong\n", cases->size(), argv[file], wrong);
    if (wrong != 0) status = 1;
  }
  return status;
}
