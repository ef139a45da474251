// The long check of the power against MPFR, which CI runs once: the pairs
// spread evenly over the families, in chunks of a fixed size, each chunk
// drawn from a seed of its own family and number, so that the pairs are the
// same on every machine, however many cores share them. Each family's pairs
// are counted by the stage that decided them; the fast path's error is
// measured on every hundredth pair against its bound, and the slow path's on
// every pair that reached it, against its budget. Exits with 1 on any pair
// that is not correctly rounded, or any error beyond its bound.
//   power_long_check <pairs, at least 10^8 in CI>
//   power_long_check --write-cases <file>
//       the fixed cases: the named ones and a share of every family
//   power_long_check --write-worst-cases <pairs> <file>
//       the check, then the worst cases it found: of each family and stage
//       of the slow path, the pairs nearest to a halfway point

#include <mpfr.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "arithmetic/power.hpp"
#include "arithmetic/power_stages.hpp"
#include "power_cases.hpp"
#include "power_families.hpp"
#include "power_named_cases.hpp"
#include "power_oracle.hpp"

namespace {

using power_testing::bits_of;

// The fixed cases: this many of each family, from this seed.
constexpr int kCasesPerFamily = 256;
constexpr std::uint64_t kCasesSeed = 20270101;
// The pairs of a chunk, and the seed of chunk c of family f.
constexpr std::int64_t kChunk = 1 << 16;
std::uint64_t chunk_seed(std::size_t family, std::int64_t chunk) {
  return 0x9e3779b97f4a7c15U * (family + 1) + static_cast<std::uint64_t>(chunk);
}
// The fast path's error is measured on every this many pairs.
constexpr std::int64_t kMeasureEvery = 100;
// The worst cases kept of each family and stage.
constexpr std::size_t kWorstPerStage = 32;

// The stages as the power takes them in turn: the exact stage, the fast
// path, the slow path at each precision, and the nearest of the finest.
constexpr std::size_t kSlowStages = arithmetic::detail::kAccuratePrecisions.size();
constexpr std::size_t kStages = 2 + kSlowStages + 1;
constexpr std::size_t kFirstSlowStage = 2;
constexpr std::size_t kBeyondTheStages = kStages - 1;

// The stage that decides the pair, and for the slow path, how far from a
// halfway point its value lies.
struct Decision {
  std::size_t stage;
  double distance = 0;
};
Decision deciding_stage(double x, double y) {
  if (arithmetic::detail::exact_power(x, y)) return {0};
  if (arithmetic::detail::fast_power(x, y)) return {1};
  double distance = 0;
  for (std::size_t i = 0; i < kSlowStages; ++i) {
    const int bits = arithmetic::detail::kAccuratePrecisions[i];
    const arithmetic::detail::AccurateApproximation approximation =
        arithmetic::detail::accurate_approximation(x, y, bits);
    if (!approximation.overflows && !approximation.underflows)
      distance = power_testing::halfway_distance(approximation.value, approximation.exponent);
    if (arithmetic::detail::decided_by(approximation)) return {kFirstSlowStage + i, distance};
  }
  return {kBeyondTheStages, distance};
}

// A pair, by where it was drawn: its chunk and its place there, so that
// every list of pairs can be put in the same order on every machine.
struct Found {
  double distance;  // from a halfway point, in units in the last place
  std::int64_t chunk;
  std::int64_t index;
  double x;
  double y;
  double result;

  bool operator<(const Found& other) const {
    return std::tie(distance, chunk, index) < std::tie(other.distance, other.chunk, other.index);
  }
};

void keep_nearest(std::vector<Found>& kept, std::size_t at_most) {
  std::sort(kept.begin(), kept.end());
  if (kept.size() > at_most) kept.resize(at_most);
}

struct Counts {
  std::int64_t pairs = 0;
  std::int64_t wrong = 0;
  std::int64_t stages[kStages] = {};
  double fast_share = 0;  // of the fast path's error bound, the largest
  double slow_share = 0;  // of the slow path's budget, the largest
  std::vector<Found> first_wrong;
  std::vector<Found> nearest[kSlowStages + 1];  // of each stage of the slow path, and beyond

  void add(const Counts& other) {
    pairs += other.pairs;
    wrong += other.wrong;
    for (std::size_t i = 0; i < kStages; ++i) stages[i] += other.stages[i];
    fast_share = std::max(fast_share, other.fast_share);
    slow_share = std::max(slow_share, other.slow_share);
    first_wrong.insert(first_wrong.end(), other.first_wrong.begin(), other.first_wrong.end());
    keep_nearest(first_wrong, 5);
    for (std::size_t i = 0; i <= kSlowStages; ++i) {
      nearest[i].insert(nearest[i].end(), other.nearest[i].begin(), other.nearest[i].end());
      keep_nearest(nearest[i], kWorstPerStage);
    }
  }
};

// The slow path's error at each precision, as a share of its budget.
double slow_share(double x, double y) {
  double share = 0;
  for (const int bits : arithmetic::detail::kAccuratePrecisions) {
    const arithmetic::detail::AccurateApproximation approximation =
        arithmetic::detail::accurate_approximation(x, y, bits);
    if (approximation.overflows || approximation.underflows) return 0;
    share = std::max(share, power_testing::units_from_power(approximation.value, approximation.exponent, x, y) /
                                approximation.budget);
  }
  return share;
}

void check_chunk(const power_testing::Family& family, std::size_t family_index, std::int64_t chunk, std::int64_t pairs,
                 Counts& counts) {
  std::mt19937_64 random(chunk_seed(family_index, chunk));
  for (std::int64_t i = 0; i < pairs; ++i) {
    const auto [x, y] = family.draw(random);
    ++counts.pairs;
    const double power = arithmetic::power(x, y);
    const double oracle = power_testing::correctly_rounded_power(x, y);
    if (bits_of(power) != bits_of(oracle)) {
      ++counts.wrong;
      counts.first_wrong.push_back({0, chunk, i, x, y, oracle});
      keep_nearest(counts.first_wrong, 5);
    }
    // The stages take |x|, and neither the special values nor 1.
    const double magnitude = std::fabs(x);
    if (magnitude == 0 || !std::isfinite(magnitude) || !std::isfinite(y) || y == 0 || magnitude == 1) continue;
    const Decision decision = deciding_stage(magnitude, y);
    ++counts.stages[decision.stage];
    if (decision.stage >= kFirstSlowStage) {
      // Measured on every pair beyond the slow path's first precision, and
      // at that precision, which some families take for every pair, on the
      // tenth of them.
      if (decision.stage > kFirstSlowStage || i % 10 == 0)
        counts.slow_share = std::max(counts.slow_share, slow_share(magnitude, y));
      std::vector<Found>& nearest = counts.nearest[decision.stage - kFirstSlowStage];
      if (nearest.size() < kWorstPerStage || decision.distance <= nearest.back().distance) {
        nearest.push_back({decision.distance, chunk, i, x, y, oracle});
        keep_nearest(nearest, kWorstPerStage);
      }
    }
    if (i % kMeasureEvery != 0) continue;
    const arithmetic::detail::Approximation approximation = arithmetic::detail::fast_approximation(magnitude, y);
    if (approximation.overflows || approximation.underflows) continue;
    const double error = power_testing::relative_error(approximation.value.hi, approximation.value.lo,
                                                       approximation.exponent, magnitude, y);
    counts.fast_share = std::max(counts.fast_share, error / approximation.relative_error);
  }
}

// The families' counts after `pairs` pairs in all, on every core.
std::vector<Counts> check(std::int64_t pairs) {
  const auto all_families = power_testing::families();
  const std::int64_t per_family = pairs / static_cast<std::int64_t>(all_families.size());
  const std::int64_t chunks = (per_family + kChunk - 1) / kChunk;
  const auto tasks = static_cast<std::int64_t>(all_families.size()) * chunks;
  std::atomic<std::int64_t> next{0};
  const unsigned cores = std::max(1U, std::thread::hardware_concurrency());
  std::vector<std::vector<Counts>> parts(cores, std::vector<Counts>(all_families.size()));
  std::vector<std::thread> threads;
  for (unsigned core = 0; core < cores; ++core) {
    threads.emplace_back([&, core] {
      power_testing::use_the_doubles_range();
      for (std::int64_t task = next++; task < tasks; task = next++) {
        const auto family = static_cast<std::size_t>(task / chunks);
        const std::int64_t chunk = task % chunks;
        const std::int64_t size = std::min(kChunk, per_family - chunk * kChunk);
        check_chunk(all_families[family], family, chunk, size, parts[core][family]);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::vector<Counts> counts(all_families.size());
  for (const std::vector<Counts>& part : parts) {
    for (std::size_t f = 0; f < counts.size(); ++f) counts[f].add(part[f]);
  }
  return counts;
}

void print_row(const char* name, const Counts& counts) {
  std::printf("%-48s %11lld %5lld", name, static_cast<long long>(counts.pairs), static_cast<long long>(counts.wrong));
  for (const std::int64_t stage : counts.stages) std::printf(" %10lld", static_cast<long long>(stage));
  std::printf(" %9.3g %9.3g\n", counts.fast_share, counts.slow_share);
}

// Prints the table; 0 where every pair is right and every error within its
// bound.
int report(const std::vector<Counts>& counts) {
  std::printf("%-48s %11s %5s %10s %10s", "family", "pairs", "wrong", "exact", "fast");
  for (const int bits : arithmetic::detail::kAccuratePrecisions) std::printf(" %5d bits", bits);
  std::printf(" %10s %9s %9s\n", "beyond", "fast/bnd", "slow/bnd");
  const auto all_families = power_testing::families();
  int status = 0;
  Counts total;
  for (std::size_t f = 0; f < counts.size(); ++f) {
    print_row(std::string(all_families[f].name).c_str(), counts[f]);
    for (const Found& pair : counts[f].first_wrong) {
      std::printf("  wrong: %s to %s, MPFR %s\n", power_testing::shown(pair.x).c_str(),
                  power_testing::shown(pair.y).c_str(), power_testing::shown(pair.result).c_str());
    }
    if (counts[f].wrong != 0 || counts[f].fast_share >= 1 || counts[f].slow_share >= 1) status = 1;
    total.add(counts[f]);
  }
  print_row("all", total);
  return status;
}

int write_cases(const std::string& path) {
  power_testing::use_the_doubles_range();
  std::string text = power_testing::comment_line(
      "The fixed cases of the power, each with MPFR's result, written by power_long_check --write-cases.");
  text += power_testing::comment_line("");
  text += power_testing::comment_line("The named cases.");
  for (const power_testing::NamedCase& named : power_testing::named_cases()) {
    text += power_testing::comment_line(named.name);
    text += power_testing::case_line(named.x, named.y, power_testing::correctly_rounded_power(named.x, named.y));
  }
  for (const power_testing::Family& family : power_testing::families()) {
    text += power_testing::comment_line("");
    text += power_testing::comment_line(family.name);
    std::mt19937_64 random(kCasesSeed);
    for (int i = 0; i < kCasesPerFamily; ++i) {
      const auto [x, y] = family.draw(random);
      text += power_testing::case_line(x, y, power_testing::correctly_rounded_power(x, y));
    }
  }
  std::ofstream(path, std::ios::binary) << text;
  std::printf("power: the fixed cases written to %s\n", path.c_str());
  return 0;
}

int write_worst_cases(std::int64_t pairs, const std::string& path) {
  const std::vector<Counts> counts = check(pairs);
  const int status = report(counts);
  std::string text = power_testing::comment_line(
      "The worst cases of the power, each with MPFR's result, written by power_long_check --write-worst-cases " +
      std::to_string(pairs) + ":");
  text += power_testing::comment_line(
      "of each family, the pairs nearest to a halfway point among those that each stage of the slow path decided.");
  const auto all_families = power_testing::families();
  for (std::size_t f = 0; f < counts.size(); ++f) {
    for (std::size_t stage = 0; stage <= kSlowStages; ++stage) {
      if (counts[f].nearest[stage].empty()) continue;
      const std::string where = stage < kSlowStages
                                    ? std::to_string(arithmetic::detail::kAccuratePrecisions[stage]) + " bits"
                                    : std::string("beyond the precisions");
      text += power_testing::comment_line("");
      text += power_testing::comment_line(std::string(all_families[f].name) + ", decided at " + where);
      for (const Found& pair : counts[f].nearest[stage]) {
        char distance[64];
        std::snprintf(distance, sizeof distance, "%.3g units from a halfway point", pair.distance);
        text += power_testing::comment_line(distance);
        text += power_testing::case_line(pair.x, pair.y, pair.result);
      }
    }
  }
  std::ofstream(path, std::ios::binary) << text;
  std::printf("power: the worst cases written to %s\n", path.c_str());
  return status;
}

bool parallel_mpfr() {
  if (mpfr_buildopt_tls_p() != 0) return true;
  std::fputs("power_long_check: this MPFR keeps its exponent range for all threads: it cannot check in parallel\n",
             stderr);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.size() == 2 && arguments[0] == "--write-cases") return write_cases(arguments[1]);
  if (arguments.size() == 3 && arguments[0] == "--write-worst-cases") {
    if (!parallel_mpfr()) return 2;
    return write_worst_cases(std::atoll(arguments[1].c_str()), arguments[2]);
  }
  if (arguments.size() != 1) {
    std::fputs("usage: power_long_check <pairs> | --write-cases <file> | --write-worst-cases <pairs> <file>\n", stderr);
    return 2;
  }
  if (!parallel_mpfr()) return 2;
  return report(check(std::atoll(arguments[0].c_str())));
}
