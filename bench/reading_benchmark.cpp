// Reading and rendering numbers in memory, each against the C library on the
// same data: read_whole_number against strtol, read_decimal_number against
// strtod, the fixed rendering against snprintf's %.*f.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "console/character_source.hpp"
#include "console/fixed_rendering.hpp"
#include "console/output_channel.hpp"
#include "console/reading_state.hpp"

namespace {

// Enough numbers per pass that the set-up of one pass does not count.
constexpr int kNumbersPerPass = 10'000;
constexpr int kLongNumbersPerPass = 200;
constexpr int kLongNumberDigits = 1000;

std::mt19937_64& generator() {
  static std::mt19937_64 instance(20261222);
  return instance;
}

std::string digits(int count) {
  std::uniform_int_distribution<int> digit(0, 9);
  std::string text(1, static_cast<char>('1' + digit(generator()) % 9));
  while (static_cast<int>(text.size()) < count) text += static_cast<char>('0' + digit(generator()));
  return text;
}

// One number per line, as a script would type them.
std::string lines(int count, std::string (*number)()) {
  std::string text;
  for (int i = 0; i < count; ++i) text += number() + '\n';
  return text;
}

std::string whole_number() { return std::to_string(static_cast<int>(generator()() % 2'000'000) - 1'000'000); }
std::string short_amount() {
  return std::to_string(generator()() % 10'000) + "." + digits(2).substr(0, 2);  // like 1234.56
}
std::string seventeen_digit_value() { return "0." + digits(17); }
// About 10^99, well inside the range of doubles, with 900 decimals.
std::string thousand_digit_value() { return digits(kLongNumberDigits / 10) + "." + digits(kLongNumberDigits * 9 / 10); }

const std::string& data_set(int which) {
  static const std::string sets[] = {
      lines(kNumbersPerPass, whole_number),
      lines(kNumbersPerPass, short_amount),
      lines(kNumbersPerPass, seventeen_digit_value),
      lines(kLongNumbersPerPass, thousand_digit_value),
  };
  return sets[which];
}
enum DataSet { kWholeNumbers, kShortAmounts, kSeventeenDigits, kThousandDigits };

void count(benchmark::State& state, const std::string& text, int numbers) {
  state.SetItemsProcessed(state.iterations() * numbers);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void ReadWholeNumber(benchmark::State& state) {
  const std::string& text = data_set(kWholeNumbers);
  for (auto _ : state) {
    console::CharacterSource source{std::string_view(text)};
    console::OutputChannel output{std::span<char>{}};  // the reads write nothing
    console::ReadingState reading(source, output);
    std::int32_t value = 0;
    std::int64_t sum = 0;
    while (reading.read_whole_number(value)) sum += value;
    benchmark::DoNotOptimize(sum);
  }
  count(state, text, kNumbersPerPass);
}

void Strtol(benchmark::State& state) {
  const std::string& text = data_set(kWholeNumbers);
  for (auto _ : state) {
    const char* next = text.c_str();
    std::int64_t sum = 0;
    for (int i = 0; i < kNumbersPerPass; ++i) {
      char* end;
      sum += std::strtol(next, &end, 10);
      next = end;
    }
    benchmark::DoNotOptimize(sum);
  }
  count(state, text, kNumbersPerPass);
}

void ReadDecimalNumber(benchmark::State& state) {
  const std::string& text = data_set(static_cast<int>(state.range(0)));
  const int numbers = state.range(0) == kThousandDigits ? kLongNumbersPerPass : kNumbersPerPass;
  for (auto _ : state) {
    console::CharacterSource source{std::string_view(text)};
    console::OutputChannel output{std::span<char>{}};  // the reads write nothing
    console::ReadingState reading(source, output);
    double value = 0;
    double sum = 0;
    while (reading.read_decimal_number(value)) sum += value;
    benchmark::DoNotOptimize(sum);
  }
  count(state, text, numbers);
}

void Strtod(benchmark::State& state) {
  const std::string& text = data_set(static_cast<int>(state.range(0)));
  const int numbers = state.range(0) == kThousandDigits ? kLongNumbersPerPass : kNumbersPerPass;
  for (auto _ : state) {
    const char* next = text.c_str();
    double sum = 0;
    for (int i = 0; i < numbers; ++i) {
      char* end;
      sum += std::strtod(next, &end);
      next = end;
    }
    benchmark::DoNotOptimize(sum);
  }
  count(state, text, numbers);
}

// Amounts and results as the programs write them.
const std::vector<double>& values() {
  static const std::vector<double> instance = [] {
    std::vector<double> result;
    result.reserve(kNumbersPerPass);
    std::uniform_real_distribution<double> amount(-100'000, 100'000);
    for (int i = 0; i < kNumbersPerPass; ++i) result.push_back(amount(generator()));
    return result;
  }();
  return instance;
}

void RenderFixed(benchmark::State& state) {
  const int precision = static_cast<int>(state.range(0));
  for (auto _ : state) {
    char out[console::kMaxFixedLength];
    std::size_t total = 0;
    for (double value : values()) total += console::render_fixed(value, precision, out);
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kNumbersPerPass);
}

void Snprintf(benchmark::State& state) {
  const int precision = static_cast<int>(state.range(0));
  for (auto _ : state) {
    char out[console::kMaxFixedLength + 1];
    std::size_t total = 0;
    for (double value : values())
      total += static_cast<std::size_t>(std::snprintf(out, sizeof out, "%.*f", precision, value));
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kNumbersPerPass);
}

}  // namespace

BENCHMARK(ReadWholeNumber);
BENCHMARK(Strtol);
BENCHMARK(ReadDecimalNumber)->ArgName("set")->Arg(kShortAmounts)->Arg(kSeventeenDigits)->Arg(kThousandDigits);
BENCHMARK(Strtod)->ArgName("set")->Arg(kShortAmounts)->Arg(kSeventeenDigits)->Arg(kThousandDigits);
BENCHMARK(RenderFixed)->ArgName("precision")->Arg(2)->Arg(6);
BENCHMARK(Snprintf)->ArgName("precision")->Arg(2)->Arg(6);

BENCHMARK_MAIN();
