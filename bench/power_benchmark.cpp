// The calculator's correctly rounded power against the platform's pow, on
// the pairs a user types: a base of up to four decimals and an exponent of
// up to two, and on bases near 1 with large exponents, where the rounding
// is hard to decide.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "arithmetic/power.hpp"

namespace {

constexpr int kPairs = 4096;
enum PairSet { kTyped = 0, kNearOne = 1 };

std::vector<std::pair<double, double>> pairs(int set) {
  std::mt19937_64 random(20270101);
  std::vector<std::pair<double, double>> drawn;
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
  for (auto _ : state) {
    for (const auto& [x, y] : drawn) benchmark::DoNotOptimize(Power(x, y));
  }
  state.SetItemsProcessed(state.iterations() * kPairs);
}

double ours(double x, double y) { return arithmetic::power(x, y); }
double platforms(double x, double y) { return std::pow(x, y); }

void CorrectlyRoundedPower(benchmark::State& state) { Measure<ours>(state); }
void PlatformPow(benchmark::State& state) { Measure<platforms>(state); }

}  // namespace

BENCHMARK(CorrectlyRoundedPower)->ArgName("set")->Arg(kTyped)->Arg(kNearOne);
BENCHMARK(PlatformPow)->ArgName("set")->Arg(kTyped)->Arg(kNearOne);
BENCHMARK_MAIN();
