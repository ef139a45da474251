// Reading and rendering numbers in memory, each against the C library on the
// same data: read_whole_number against strtol, read_decimal_number against
// strtod, the fixed rendering against snprintf's %.*f.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/character_source.hpp"
#include "console/fixed_rendering.hpp"
#include "console/output_channel.hpp"
#include "console/reading_state.hpp"

namespace {

// Enough numbers per pass that the set-up of one pass does not count.
constexpr int kNumbersPerPass = 10'000;
// Together 200,000 digits, so one pass over these long numbers stays comparable in size to the
// sets of short ones.
constexpr int kLongNumbersPerPass = 200;
constexpr int kLongNumberDigits = 1000;
constexpr int kMillionDigitCount = 1'000'000;

// One engine with a fixed seed serves all the random data here, so the numbers repeat from run to
// run as long as the draws come in the same order. A draw added in one place shifts the numbers
// drawn after it.
std::mt19937_64& generator() {
  static std::mt19937_64 instance(20261222);
  return instance;
}

std::string digits(int count) {
  std::uniform_int_distribution<int> digit(0, 9);
  // The remainder by 9 keeps the first digit within 1 to 9, so the text has no leading zero: a
  // drawn 4 gives '5', while 0 and 9 both give '1'. This first digit is there even for a count of
  // 0.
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

// The cast to int comes before the subtraction, which would wrap around in unsigned arithmetic.
// The values run from -1,000,000 to 999,999, so signs are read as well.
std::string whole_number() { return std::to_string(static_cast<int>(generator()() % 2'000'000) - 1'000'000); }
std::string short_amount() {
  return std::to_string(generator()() % 10'000) + "." + digits(2).substr(0, 2);  // like 1234.56
}
// The first decimal is never 0, so all 17 digits are significant.
std::string seventeen_digit_value() { return "0." + digits(17); }
// About 10^99, well inside the range of doubles, with 900 decimals.
std::string thousand_digit_value() { return digits(kLongNumberDigits / 10) + "." + digits(kLongNumberDigits * 9 / 10); }

// The first call builds all five sets, in the order listed, whichever one is asked for. Callers
// therefore fetch their set before the timed loop, and a set's content does not depend on which
// one was asked for first.
const std::string& data_set(int which) {
  static const std::string sets[] = {
      lines(kNumbersPerPass, whole_number),          lines(kNumbersPerPass, short_amount),
      lines(kNumbersPerPass, seventeen_digit_value), lines(kLongNumbersPerPass, thousand_digit_value),
      "0." + digits(kMillionDigitCount) + "\n",
  };
  return sets[which];
}
// The enumerators index the array in data_set, so both must keep the same order. They are also the
// numbers given to DenseRange and on the command line.
enum DataSet { kWholeNumbers, kShortAmounts, kSeventeenDigits, kThousandDigits, kMillionDigits };

// The C library loops need this count, because they do not look for the end of the text
// themselves.
int numbers_in(int set) {
  if (set == kThousandDigits) return kLongNumbersPerPass;
  if (set == kMillionDigits) return 1;
  return kNumbersPerPass;
}

// Called after the timed loop, when iterations() is the number of passes made. The bytes include
// the line ends.
void count(benchmark::State& state, const std::string& text, int numbers) {
  state.SetItemsProcessed(state.iterations() * numbers);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// One pass over a data set: each read or conversion in turn, the sum of the
// values kept from the optimiser.
std::int64_t read_whole_numbers(const std::string& text) {
  // Source and state are new for each pass, so reading starts again at the beginning of the text.
  // The source reports the end of input after the last character, which makes the read return
  // false and ends the loop.
  console::CharacterSource source{std::string_view(text)};
  console::OutputChannel output{std::span<char>{}};  // the reads write nothing
  console::ReadingState reading(source, output);
  std::int32_t value = 0;
  // 10,000 values of up to a million in magnitude can add up to 10^10, too much for 32 bits.
  std::int64_t sum = 0;
  while (reading.read_whole_number(value)) sum += value;
  return sum;
}

std::int64_t strtol_numbers(const std::string& text, int numbers) {
  const char* next = text.c_str();
  std::int64_t sum = 0;
  for (int i = 0; i < numbers; ++i) {
    char* end;
    sum += std::strtol(next, &end, 10);
    // The next call starts at the line end behind this number, which strtol skips as leading white
    // space.
    next = end;
  }
  return sum;
}

double read_decimal_numbers(const std::string& text) {
  console::CharacterSource source{std::string_view(text)};
  console::OutputChannel output{std::span<char>{}};  // the reads write nothing
  console::ReadingState reading(source, output);
  double value = 0;
  // The sum makes the pass depend on each value read, as in read_whole_numbers.
  double sum = 0;
  while (reading.read_decimal_number(value)) sum += value;
  return sum;
}

// Works like strtol_numbers: strtod also skips the line end left in front of the next number.
double strtod_numbers(const std::string& text, int numbers) {
  const char* next = text.c_str();
  double sum = 0;
  for (int i = 0; i < numbers; ++i) {
    char* end;
    sum += std::strtod(next, &end);
    next = end;
  }
  return sum;
}

void ReadWholeNumber(benchmark::State& state) {
  const std::string& text = data_set(kWholeNumbers);
  // Each iteration is a full pass over the set, so the time reported is per pass; count() adds the
  // rates per number and per byte.
  for (auto _ : state) benchmark::DoNotOptimize(read_whole_numbers(text));
  count(state, text, kNumbersPerPass);
}

void Strtol(benchmark::State& state) {
  const std::string& text = data_set(kWholeNumbers);
  for (auto _ : state) benchmark::DoNotOptimize(strtol_numbers(text, kNumbersPerPass));
  count(state, text, kNumbersPerPass);
}

void ReadDecimalNumber(benchmark::State& state) {
  // The argument is a DataSet number, set where the benchmark is registered below.
  const int set = static_cast<int>(state.range(0));
  const std::string& text = data_set(set);
  for (auto _ : state) benchmark::DoNotOptimize(read_decimal_numbers(text));
  count(state, text, numbers_in(set));
}

void Strtod(benchmark::State& state) {
  const int set = static_cast<int>(state.range(0));
  const std::string& text = data_set(set);
  for (auto _ : state) benchmark::DoNotOptimize(strtod_numbers(text, numbers_in(set)));
  count(state, text, numbers_in(set));
}

// Amounts and results as the programs write them.
const std::vector<double>& values() {
  // Built once and then shared, so both rendering benchmarks work on the same amounts, of either
  // sign and below 100,000 in magnitude.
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
    // Adding up the returned lengths gives the loop a result to keep, so the rendering cannot be
    // dropped as unused.
    for (double value : values()) total += console::render_fixed(value, precision, out);
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kNumbersPerPass);
}

void Snprintf(benchmark::State& state) {
  const int precision = static_cast<int>(state.range(0));
  for (auto _ : state) {
    // One character more than in RenderFixed, for the null character with which snprintf ends its
    // text.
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
// Covers sets 1 to 4; set 0, the whole numbers, has its own pair of benchmarks above.
BENCHMARK(ReadDecimalNumber)->ArgName("set")->DenseRange(kShortAmounts, kMillionDigits);
BENCHMARK(Strtod)->ArgName("set")->DenseRange(kShortAmounts, kMillionDigits);
BENCHMARK(RenderFixed)->ArgName("precision")->Arg(2)->Arg(6);
BENCHMARK(Snprintf)->ArgName("precision")->Arg(2)->Arg(6);

// reading_benchmark --one-pass <read|strtod|none> <set>: builds the set and
// makes one pass over it, for callgrind to count the instructions; "none"
// only builds it, which is subtracted.
int main(int argc, char** argv) {
  // Handled before the benchmark library sees the arguments, since it would report --one-pass as
  // unrecognised.
  if (argc == 4 && std::string_view(argv[1]) == "--one-pass") {
    const std::string_view reader = argv[2];
    const int set = std::atoi(argv[3]);
    const std::string& text = data_set(set);
    const int numbers = numbers_in(set);
    double sum = 0;
    // Set 0 goes through the whole number reader and the others through the decimal one, as in the
    // timed benchmarks. With "none" neither branch runs, which leaves just the cost of building
    // the sets.
    if (reader == "read")
      sum = set == kWholeNumbers ? static_cast<double>(read_whole_numbers(text)) : read_decimal_numbers(text);
    if (reader == "strtod")
      sum = set == kWholeNumbers ? static_cast<double>(strtol_numbers(text, numbers)) : strtod_numbers(text, numbers);
    benchmark::DoNotOptimize(sum);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
