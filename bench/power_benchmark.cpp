// The calculator's correctly rounded power against the platform's pow, on
// the pairs a user types: a base of up to four decimals and an exponent of
// up to two; on bases near 1 with large exponents, where the rounding is
// hard to decide; and on the worst cases that the power's long check found,
// each of which takes the slow path.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "arithmetic/power.hpp"
#include "power_cases.hpp"

namespace {

constexpr int kPairs = 4096;
enum PairSet { kTyped = 0, kNearOne = 1, kWorstCases = 2 };

std::vector<std::pair<double, double>> pairs(int set) {
  std::vector<std::pair<double, double>> drawn;
  if (set == kWorstCases) {
    const auto cases = power_testing::read_cases(POWER_WORST_CASES);
    if (!cases) return drawn;
    for (const power_testing::Case& item : *cases) drawn.emplace_back(item.x, item.y);
    return drawn;
  }
  std::mt19937_64 random(20270101);
  for (int i = 0; i < kPairs; ++i) {
    if (set == kTyped) {
      drawn.emplace_back(static_cast<double>(random() % 99'999 + 1) / std::pow(10.0, static_cast<double>(random() % 5)),
                         static_cast<double>(static_cast<long>(random() % 19'999) - 9'999) / 100);
    } else {
      const double x = 1 + std::ldexp(static_cast<double>(random() % 8192) - 4096, -40);
      drawn.emplace_back(x, (static_cast<double>(random() % 1400) - 700) / std::log(x));
    }
  }
  return drawn;
}

template <double (*Power)(double, double)>
void Measure(benchmark::State& state) {
  const std::vector<std::pair<double, double>> drawn = pairs(static_cast<int>(state.range(0)));
  if (drawn.empty()) {
    state.SkipWithError("cannot read the worst cases of " POWER_WORST_CASES);
    return;
  }
  for (auto _ : state) {
    for (const auto& [x, y] : drawn) benchmark::DoNotOptimize(Power(x, y));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(drawn.size()));
}

double ours(double x, double y) { return arithmetic::power(x, y); }
double platforms(double x, double y) { return std::pow(x, y); }

void CorrectlyRoundedPower(benchmark::State& state) { Measure<ours>(state); }
void PlatformPow(benchmark::State& state) { Measure<platforms>(state); }

}  // namespace

BENCHMARK(CorrectlyRoundedPower)->ArgName("set")->Arg(kTyped)->Arg(kNearOne)->Arg(kWorstCases);
BENCHMARK(PlatformPow)->ArgName("set")->Arg(kTyped)->Arg(kNearOne)->Arg(kWorstCases);
BENCHMARK_MAIN();
