// The checksum of the power's results on the fixed cases, the same in every
// build: natively, under qemu-user and under Wine. Exits with 1 where it
// differs from the file's, or the file cannot be read.
//   power_checksum <power_cases.txt>

#include <cstdio>

#include "arithmetic/power.hpp"
#include "power_cases.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: power_checksum <power_cases.txt>\n", stderr);
    return 2;
  }
  const std::optional<power_testing::Cases> cases = power_testing::read_cases(argv[1]);
  if (!cases) {
    std::fprintf(stderr, "power_checksum: cannot read the cases of %s\n", argv[1]);
    return 1;
  }
  power_testing::Checksum checksum;
  for (const auto& [x, y] : cases->pairs) checksum.add(arithmetic::power(x, y));
  const bool same = checksum.value() == cases->checksum;
  std::printf("power: %zu cases, checksum %s%s\n", cases->pairs.size(),
              power_testing::hexadecimal(checksum.value()).c_str(), same ? ", as MPFR's" : "");
  if (!same) std::printf("power: MPFR's is %s\n", power_testing::hexadecimal(cases->checksum).c_str());
  return same ? 0 : 1;
}
