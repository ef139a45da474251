// Hostile standard input for all three programs: whatever arrives, a run ends
// normally with status 0, writes nothing to standard error,
// and needs no more memory than a normal session.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "expectations.hpp"

namespace {

using namespace std::string_view_literals;
using testing_support::run_program;
using testing_support::RunResult;

// Hangs show as timeouts. The longest run, the million repetitions, is
// 125,000 calculator cycles, each with five flushes: about a second, mostly in
// the system. Ten times that keeps a loaded machine from failing it.
constexpr int kTimeoutMs = 10000;
// Two runs of one static program differ by a few pages, by up to about 70 KiB
// under the sanitizers' bookkeeping, and a dynamic one by up to about 300 KiB
// (the shared libraries' pages faulted in around each touch: 1412 to 1692 KiB
// seen for orderprice). Keeping a million-character line or number would take
// about 1000 KiB more.
constexpr long kPeakSlackKib = 512;
// Under an emulator the peak includes the emulator's own, which differs by up
// to about 300 KiB with the code that a run goes through (seen with qemu-arm):
// still well below the 1000 KiB of a kept million characters.
constexpr long kEmulatedPeakSlackKib = 768;
constexpr std::size_t kMillion = 1'000'000;

using testing_support::Program;

// The peak of a normal run, the golden session, against which a hostile
// run's peak is held.
long normal_peak_kib(const Program& program) {
  return run_program(program.path, testing_support::golden_input(program.name)).peak_resident_kib;
}

struct HostileInput {
  std::string name;
  std::string text;
};

std::string random_bytes(std::mt19937& generator, std::size_t size) {
  std::uniform_int_distribution<int> byte(0, 255);
  std::string text(size, '\0');
  for (char& c : text) c = static_cast<char>(byte(generator));
  return text;
}

// Tokens of the dialogues, mixed with separators, so that sessions go deep.
std::string random_tokens(std::mt19937& generator, std::size_t count) {
  static const char* const kTokens[] = {"+",     "-",     "*",  "/",   "p",  "r",   "h",          "j",
                                        "J",     "n",     "0",  "1",   "-1", "255", "2147483648", "-2147483648",
                                        "99.99", "1e400", ".5", "2,5", "1e", "x",   "\xe4"};
  static const char* const kSeparators[] = {"\n", " ", "\t", "\r\n", "\r", ""};
  std::uniform_int_distribution<std::size_t> token(0, std::size(kTokens) - 1);
  std::uniform_int_distribution<std::size_t> separator(0, std::size(kSeparators) - 1);
  std::string text;
  for (std::size_t i = 0; i < count; ++i)
    text += std::string(kTokens[token(generator)]) + kSeparators[separator(generator)];
  return text;
}

std::vector<HostileInput> hostile_inputs() {
  std::vector<HostileInput> inputs = {
      {"NUL bytes", std::string("\0\0 12\0\n3\0\n\0"sv)},
      {"bytes above 127", "\xff\xfe\x80 12\n\xe4\n\xc3\xbc"},
      {"CR without LF", "12\r3\r\r+\r1\r2\rj\r"},
      {"a line of a million spaces", std::string(kMillion, ' ') + "7\n"},
      {"a line of a million letters", std::string(kMillion, 'x') + "\n"},
      {"a whole number of a million digits", std::string(kMillion, '9') + "\n3\n\n"},
      {"a decimal number of a million digits", std::string(kMillion, '9') + ".5\n2\n\n"},
      {"a million zeros after the point", "0." + std::string(kMillion, '0') + "1\n5\n\n"},
      {"an exponent of forty digits", "1e" + std::string(40, '9') + "\n2\n\n"},
      {"a million signs", std::string(kMillion, '-') + "\n"},
      {"a million repetitions",
       [] {
         std::string text;
         for (std::size_t i = 0; i < kMillion / 8; ++i) text += "+ 1 2 j ";
         return text;
       }()},
  };
  std::mt19937 generator(20261222);
  for (int i = 0; i < 8; ++i) inputs.push_back({"random bytes " + std::to_string(i), random_bytes(generator, 4096)});
  for (int i = 0; i < 8; ++i) inputs.push_back({"random tokens " + std::to_string(i), random_tokens(generator, 400)});
  return inputs;
}

void expect_sound_run(const RunResult& run, long normal_peak_kib) {
  EXPECT_FALSE(run.timed_out) << "still running after " << testing_support::allowing_for_an_emulator(kTimeoutMs)
                              << " ms";
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.error_output, "");
  ASSERT_GT(normal_peak_kib, 0) << "no peak was measured for the normal session";
  ASSERT_GT(run.peak_resident_kib, 0) << "no peak was measured";
  const long slack_kib = testing_support::programs_run_in_an_emulator() ? kEmulatedPeakSlackKib : kPeakSlackKib;
  EXPECT_LE(run.peak_resident_kib, normal_peak_kib + slack_kib) << "peak resident size grew with the input";
}

TEST(Robustness, HostileInputEndsNormally) {
  // Built once, for all three programs.
  const std::vector<HostileInput> inputs = hostile_inputs();
  for (const Program& program : testing_support::kAllPrograms) {
    const long normal_peak = normal_peak_kib(program);
    for (const HostileInput& input : inputs) {
      SCOPED_TRACE(::testing::Message() << program.name << ", " << input.name);
      expect_sound_run(run_program(program.path, input.text, testing_support::allowing_for_an_emulator(kTimeoutMs)),
                       normal_peak);
    }
  }
}

TEST(Robustness, InputCutOffAnywhereInANormalSession) {
  for (const Program& program : testing_support::kAllPrograms) {
    const long normal_peak = normal_peak_kib(program);
    const std::string session = testing_support::golden_input(program.name);
    for (std::size_t length = 0; length <= session.size(); ++length) {
      SCOPED_TRACE(::testing::Message() << program.name << ", input cut off after " << length << " characters");
      expect_sound_run(run_program(program.path, std::string_view(session).substr(0, length),
                                   testing_support::allowing_for_an_emulator(kTimeoutMs)),
                       normal_peak);
    }
  }
}

}  // namespace
