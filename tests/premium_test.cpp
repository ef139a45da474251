// premium end to end: standard input in, exact bytes out.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "program_runner.hpp"

namespace {

using testing_support::OutputTarget;
using testing_support::run_program;

// Starts the premium program as a child process and compares all it writes, byte for byte, with a
// text put together from the fixed head and what a session's input leads to. The table of sessions
// and the full-disk case go through run_program, while the closing pause needs a pseudo-terminal,
// on which the test types only after the expected text has appeared. The memory test forks for
// itself, as it needs the peak of one child at a time, and judges a huge input against a normal
// one.
const std::string kProgram = PREMIUM_PATH;

// Everything up to the category read, written on every run.
const std::string kHead =
    "\nGeben Sie bitte die Beitragshoehe ein:\t"
    "\nGeben Sie bitte die Versicherungsdauer entsprechend folgender Tabelle ein:\n"
    "\nZiffer 1 fuer 0 bis 5 Jahre."
    "\nZiffer 2 fuer 6 bis 8 Jahre."
    "\nZiffer 3 fuer 9 bis 11 Jahre."
    "\nZiffer 4 fuer 12 bis 14 Jahre."
    "\nZiffer 5 fuer mehr 14 Jahre."
    "\n\n";

const std::string kRejection = "Sie haben eine falsche kennziffer eingegeben.";

// The amounts come in already padded to eight characters, so that the table also fixes the
// padding; a wider one, such as 1000000000000.00, stands in full.
std::string amounts(const std::string& premium, const std::string& discount, const std::string& final_amount) {
  return "\n\nBeitrag:\t" + premium + " Euro" +  //
         "\nRabatt:\t\t" + discount + " Euro" +  //
         "\n===============================" +   //
         "\n\nEndpreis:\t" + final_amount + " Euro";
}

struct Session {
  const char* name;
  std::string input;
  std::string after_head;
};

// Stays below kHead, kRejection and amounts: strings at namespace scope are built in the order of
// their definition, and the entries copy kRejection. The discounts are worked out before rounding:
// 99.99 in category 4 gives 17.9982 and 81.9918, printed as 18.00 and 81.99. For 0.10 in category
// 5, 0.025 and 0.075 are both rounded up, so the printed amounts add up to 0.11. 4294967300 is
// 2^32 + 4 and so counts as category 4.
const Session kSessions[] = {
    {"worked example", "99.99\n4\n\n", amounts("   99.99", "   18.00", "   81.99")},
    {"500 with category 3", "500\n3\n\n", amounts("  500.00", "   65.00", "  435.00")},
    {"500 with category 1", "500\n1\n\n", amounts("  500.00", "    0.00", "  500.00")},
    {"80 with category 2", "80\n2\n\n", amounts("   80.00", "    8.00", "   72.00")},
    {"250 with category 3", "250\n3\n\n", amounts("  250.00", "   32.50", "  217.50")},
    {"printed amounts one cent apart", "0.10\n5\n\n", amounts("    0.10", "    0.03", "    0.08")},
    {"premium used unrounded", "100.016\n5\n\n", amounts("  100.02", "   25.00", "   75.01")},
    {"premium 0", "0\n4\n\n", amounts("    0.00", "    0.00", "    0.00")},
    {"negative premium", "-100\n5\n\n", amounts(" -100.00", "  -25.00", "  -75.00")},
    {"negative premium with no discount gives negative zero", "-100\n1\n\n",
     amounts(" -100.00", "   -0.00", " -100.00")},
    {"infinite premium", "1e400\n2\n\n", amounts("Infinity", "Infinity", "    -NaN")},
    {"amounts wider than their field", "1e12\n5\n\n",
     amounts("1000000000000.00", "250000000000.00", "750000000000.00")},
    {"both entries on one line", "99.99 4\n\n", amounts("   99.99", "   18.00", "   81.99")},
    {"category wraps modulo 2^32", "99.99\n4294967300\n\n", amounts("   99.99", "   18.00", "   81.99")},
    {"category 0", "99.99\n0\n\n", kRejection},
    {"category 6", "99.99\n6\n\n", kRejection},
    {"category -1", "99.99\n-1\n\n", kRejection},
    {"category 2147483647", "99.99\n2147483647\n\n", kRejection},
    {"letters as the premium", "abc\n4\n\n", kRejection},
    {"decimal comma in the premium", "12,50\n4\n\n", kRejection},
    {"no input at all", "", kRejection},
    {"input ends right after the premium", "3.5", kRejection},
    {"input ends after the premium's line", "3.5\n", kRejection},
    {"letters as the category", "99.99\nvier\n", kRejection},
};

TEST(Premium, Sessions) {
  for (const Session& session : kSessions) {
    // Names the session in a failure; the checks do not stop the loop, so one run shows every
    // session that differs.
    SCOPED_TRACE(session.name);
    const auto result = run_program(kProgram, session.input);
    EXPECT_EQ(result.output, kHead + session.after_head);
    EXPECT_EQ(result.error_output, "");
    EXPECT_EQ(result.exit_status, 0);
  }
}

TEST(Premium, UnwritableOutputIsReportedOnce) {
  const auto result = run_program(kProgram, "99.99\n4\n\n", OutputTarget::kFullDisk);
  EXPECT_EQ(result.exit_status, 1);
  // Compared whole, so a second report of the same failure would show.
  EXPECT_EQ(result.error_output, "premium: Fehler beim Schreiben der Ausgabe.\n");
}

TEST(Premium, ClosingPauseOnATerminal) {
  testing_support::TerminalSession session(kProgram);
  ASSERT_TRUE(session.wait_for_screen_ending("Beitragshoehe ein:\t")) << "the prompt is on the screen before input";
  session.type("99.99\n");
  ASSERT_TRUE(session.wait_for_screen_ending("Jahre.\n\n"));
  session.type("4\n");
  ASSERT_TRUE(session.wait_for_screen_ending("Endpreis:\t   81.99 Euro"));
  // True only if the program has not ended within the 300 ms, so a missing pause fails here and
  // not at the wait below.
  EXPECT_TRUE(session.still_running_after(300)) << "the pause waits for one more Enter";
  session.type("\n");
  // The exit status is known only once this wait has collected the child.
  ASSERT_TRUE(session.wait_for_exit(5000));
  EXPECT_EQ(session.exit_status(), 0);
}

struct MeasuredRun {
  long peak_resident_kib = 0;
  std::string output;
};

// Runs the program with standard input and output on files. The peak resident
// size of the child includes what the fork inherited from this test process,
// which is the same for every run: only a difference between runs tells.
MeasuredRun run_measured(const std::string& input_path) {
  // Both runs use this one path, so they must follow each other; the file is read and removed
  // before the next.
  const std::string output_path = ::testing::TempDir() + "premium_output";
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Leaves by _exit, so that the child neither flushes buffers copied from the test process nor
    // runs its exit handlers.
    if (std::freopen(input_path.c_str(), "rb", stdin) == nullptr) ::_exit(126);
    if (std::freopen(output_path.c_str(), "wb", stdout) == nullptr) ::_exit(126);
    ::execl(kProgram.c_str(), "premium", nullptr);
    ::_exit(127);
  }
  int status = 0;
  // Filled by wait4 for this child alone; getrusage for all children would keep the largest peak
  // so far.
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  MeasuredRun run;
  run.peak_resident_kib = usage.ru_maxrss;
  std::ifstream output(output_path, std::ios::binary);
  run.output.assign(std::istreambuf_iterator<char>(output), std::istreambuf_iterator<char>());
  std::remove(output_path.c_str());
  return run;
}

TEST(Premium, AHundredMillionDigitPremiumIsReadInFixedMemory) {
  const std::string normal_input = ::testing::TempDir() + "premium_normal_input";
  // The temporary stream closes at the end of the statement, so the file is complete before a run
  // reads it.
  std::ofstream(normal_input, std::ios::binary) << "99.99\n4\n\n";
  // 10^99999999 * 10^-99999997 = 100, with a 100-million-digit mantissa,
  // written in blocks so that this process stays small.
  const std::string huge_input = ::testing::TempDir() + "premium_huge_input";
  {
    std::ofstream file(huge_input, std::ios::binary);
    const std::string zeros(1 << 20, '0');
    file << '1';
    constexpr long kZeros = 99'999'999;
    // 96 blocks: 95 full ones of 1,048,576 zeros, then the 385,279 left.
    for (long written = 0; written < kZeros; written += static_cast<long>(zeros.size())) {
      file.write(zeros.data(),
                 static_cast<std::streamsize>(std::min<long>(kZeros - written, static_cast<long>(zeros.size()))));
    }
    file << "e-99999997\n4\n\n";
  }
  const MeasuredRun normal = run_measured(normal_input);
  const MeasuredRun huge = run_measured(huge_input);
  std::remove(normal_input.c_str());
  std::remove(huge_input.c_str());

  EXPECT_EQ(normal.output, kHead + amounts("   99.99", "   18.00", "   81.99"));
  EXPECT_EQ(huge.output, kHead + amounts("  100.00", "   18.00", "   82.00"));
  // Holding the digits would take about 95 MiB, far beyond the 1 MiB allowed here for variation
  // between runs.
  EXPECT_LE(huge.peak_resident_kib, normal.peak_resident_kib + 1024) << "peak resident size grew with the input";
}

}  // namespace
