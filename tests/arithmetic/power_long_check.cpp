// The long check of the power against MPFR, which CI runs once: the pairs
// spread evenly over the families, drawn on every core, each family's pairs
// counted by the stage that decided them, and the fast path's error measured
// on every hundredth pair against its bound. Exits with 1 on any pair that
// is not correctly rounded.
//   power_long_check <pairs, at least 10^8 in CI>
//   power_long_check --write-cases <file>   (the fixed cases of power_cases.txt)

#include <mpfr.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "arithmetic/power.hpp"
#include "arithmetic/power_stages.hpp"
#include "power_cases.hpp"
#include "power_families.hpp"
#include "power_oracle.hpp"

namespace {

using power_testing::bits_of;

// The fixed cases: this many of each family, from this seed.
constexpr int kCasesPerFamily = 256;
constexpr std::uint64_t kCasesSeed = 20270101;
// The fast path's error is measured on every this many pairs.
constexpr long kMeasureEvery = 100;

struct Counts {
  long pairs = 0;
  long wrong = 0;
  long exact = 0;
  long fast = 0;
  long slow = 0;
  double largest_share = 0;  // of the fast path's error bound
  std::vector<std::string> first_wrong;

  void add(const Counts& other) {
    pairs += other.pairs;
    wrong += other.wrong;
    exact += other.exact;
    fast += other.fast;
    slow += other.slow;
    largest_share = std::max(largest_share, other.largest_share);
    for (const std::string& pair : other.first_wrong) {
      if (first_wrong.size() < 5) first_wrong.push_back(pair);
    }
  }
};

// Which stage decides the pair, as the power takes them in turn.
void count_stage(double x, double y, Counts& counts) {
  if (!(x > 0) || !std::isfinite(x) || !std::isfinite(y) || y == 0 || x == 1) return;
  if (arithmetic::detail::exact_power(x, y)) {
    ++counts.exact;
  } else if (arithmetic::detail::fast_power(x, y)) {
    ++counts.fast;
  } else {
    ++counts.slow;
  }
}

Counts check(const power_testing::Family& family, std::uint64_t seed, long pairs) {
  power_testing::use_the_doubles_range();
  std::mt19937_64 random(seed);
  Counts counts;
  for (long i = 0; i < pairs; ++i) {
    const auto [x, y] = family.draw(random);
    ++counts.pairs;
    const double power = arithmetic::power(x, y);
    if (bits_of(power) != bits_of(power_testing::correctly_rounded_power(x, y))) {
      ++counts.wrong;
      char pair[96];
      std::snprintf(pair, sizeof pair, "%a to %a", x, y);
      if (counts.first_wrong.size() < 5) counts.first_wrong.emplace_back(pair);
    }
    count_stage(x, y, counts);
    if (i % kMeasureEvery != 0) continue;
    const arithmetic::detail::Approximation approximation = arithmetic::detail::fast_approximation(x, y);
    if (approximation.overflows || approximation.underflows) continue;
    const double error =
        power_testing::relative_error(approximation.value.hi, approximation.value.lo, approximation.exponent, x, y);
    counts.largest_share = std::max(counts.largest_share, error / approximation.relative_error);
  }
  return counts;
}

int write_cases(const std::string& path) {
  power_testing::use_the_doubles_range();
  power_testing::Cases cases;
  power_testing::Checksum checksum;
  for (const power_testing::Family& family : power_testing::families()) {
    std::mt19937_64 random(kCasesSeed);
    for (int i = 0; i < kCasesPerFamily; ++i) {
      const auto pair = family.draw(random);
      cases.pairs.push_back(pair);
      checksum.add(power_testing::correctly_rounded_power(pair.first, pair.second));
    }
  }
  cases.checksum = checksum.value();
  std::ofstream(path, std::ios::binary) << power_testing::text_of_cases(cases);
  std::printf("power: %zu cases written to %s, checksum %s\n", cases.pairs.size(), path.c_str(),
              power_testing::hexadecimal(cases.checksum).c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--write-cases") return write_cases(argv[2]);
  if (argc != 2) {
    std::fputs("usage: power_long_check <pairs> | --write-cases <file>\n", stderr);
    return 2;
  }
  if (mpfr_buildopt_tls_p() == 0) {
    std::fputs("power_long_check: this MPFR keeps its exponent range for all threads: it cannot check in parallel\n",
               stderr);
    return 2;
  }
  const long pairs = std::atol(argv[1]);
  const auto all_families = power_testing::families();
  const long per_family = pairs / static_cast<long>(all_families.size());
  const unsigned cores = std::max(1U, std::thread::hardware_concurrency());
  int status = 0;
  std::printf("%-42s %12s %6s %12s %12s %9s %10s\n", "family", "pairs", "wrong", "exact stage", "fast path",
              "slow path", "error/bound");
  Counts total;
  for (std::size_t f = 0; f < all_families.size(); ++f) {
    const power_testing::Family& family = all_families[f];
    Counts counts;
    std::mutex gathering;
    std::vector<std::thread> threads;
    for (unsigned core = 0; core < cores; ++core) {
      const long share = per_family / cores + (core < per_family % cores ? 1 : 0);
      threads.emplace_back([&, core, share] {
        const Counts part = check(family, 1000 * f + core + 1, share);
        const std::lock_guard<std::mutex> lock(gathering);
        counts.add(part);
      });
    }
    for (std::thread& thread : threads) thread.join();
    std::printf("%-42s %12ld %6ld %12ld %12ld %9ld %10.3g\n", std::string(family.name).c_str(), counts.pairs,
                counts.wrong, counts.exact, counts.fast, counts.slow, counts.largest_share);
    for (const std::string& pair : counts.first_wrong) std::printf("  wrong: %s\n", pair.c_str());
    if (counts.wrong != 0 || counts.largest_share >= 1) status = 1;
    total.add(counts);
  }
  std::printf("%-42s %12ld %6ld %12ld %12ld %9ld %10.3g\n", "all", total.pairs, total.wrong, total.exact, total.fast,
              total.slow, total.largest_share);
  return status;
}
