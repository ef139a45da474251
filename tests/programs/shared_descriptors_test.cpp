// Standard input and output as a parent process may hand them over: left
// non-blocking, or a regular file under a file-size limit. Whatever is typed
// must arrive, every byte written must be delivered, and no signal may end
// the dialogue. Each run must write exactly what an ordinary run through
// blocking pipes writes for the same input.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "expectations.hpp"

namespace {

namespace input = testing_support::input;
namespace output = testing_support::output;
using testing_support::run_program;
using testing_support::RunResult;

// Long enough that the program has read all there is and waits for more.
constexpr int kTypingPauseMs = 50;
// Long enough that a program whose write failed has ended before the next
// line is typed: it ends in about a millisecond natively, and a loaded
// machine or an emulator takes many times that.
constexpr int kLongerThanAFailedRunMs = 500;
// Between the pieces of numbers split across them.
constexpr int kSplitPauseMs = 1;
// Over a megabyte of dialogue, hundreds of pipefuls (the test asserts the size).
constexpr int kCalculatorCycles = 3000;

std::string joined(const std::vector<std::string>& pieces) {
  std::string text;
  for (const std::string& piece : pieces) text += piece;
  return text;
}

std::string ordinary_output(const std::string& program, const std::vector<std::string>& pieces) {
  const RunResult ordinary = run_program(program, joined(pieces));
  EXPECT_EQ(ordinary.exit_status, 0);
  return ordinary.output;
}

// The dialogue of an ordinary run, with all the input taken.
void expect_whole_dialogue(const RunResult& run, const std::string& expected) {
  EXPECT_TRUE(run.input_delivered);
  testing_support::expect_dialogue(run, expected);
}

// Each program's golden session, a line at a time, as typed.
struct TypedSession {
  const char* name;
  std::string program;
  std::vector<std::string> lines;
};

std::vector<TypedSession> typed_sessions() {
  std::vector<TypedSession> sessions;
  for (const testing_support::Program& program : testing_support::kAllPrograms) {
    TypedSession session = {program.name, program.path, {}};
    const std::string input = testing_support::golden_input(program.name);
    for (std::size_t start = 0; start < input.size();) {
      const std::size_t end = std::min(input.find('\n', start), input.size() - 1) + 1;
      session.lines.push_back(input.substr(start, end - start));
      start = end;
    }
    sessions.push_back(session);
  }
  return sessions;
}

const std::string kCalculator = testing_support::program_named("calculator").path;

TEST(SharedDescriptors, NonBlockingInputTypedLineByLine) {
  for (const TypedSession& session : typed_sessions()) {
    SCOPED_TRACE(session.name);
    // Each line must be answered as it comes, not when the input closes.
    const input::Typed typed = {.pieces = session.lines,
                                .pause_before_piece_ms = kTypingPauseMs,
                                .then = input::Typed::Then::kSilence,
                                .nonblocking = true};
    expect_whole_dialogue(run_program(session.program, {.input = typed}),
                          ordinary_output(session.program, session.lines));
  }
}

std::vector<std::string> calculator_cycles() {
  std::string cycles;
  for (int i = 0; i < kCalculatorCycles; ++i) cycles += "+\n1\n2\nj\n";
  return {cycles + "n\n"};
}

TEST(SharedDescriptors, NonBlockingOutputIntoAOnePagePipeReadSlowly) {
  const std::vector<std::string> cycles = calculator_cycles();
  const std::string expected = ordinary_output(kCalculator, cycles);
  ASSERT_GT(expected.size(), std::size_t{1'000'000});
  expect_whole_dialogue(
      run_program(kCalculator, {.input = input::Typed{.pieces = cycles}, .output = output::SlowReader{}}), expected);
}

// A terminal takes what fits of a write and says how much: writes come
// back short, and the rest must follow, every byte in order.
TEST(SharedDescriptors, NonBlockingTerminalReadSlowlyTakesShortWrites) {
  const std::vector<std::string> cycles = calculator_cycles();
  expect_whole_dialogue(run_program(kCalculator, {.input = input::Typed{.pieces = cycles},
                                                  .output = output::SlowReader{.terminal = true}}),
                        ordinary_output(kCalculator, cycles));
}

TEST(SharedDescriptors, BothNonBlockingWithNumbersSplitAcrossPieces) {
  // Cycles of 12.5 + 0.25 and 255 in hexadecimal, cut in the middle of numbers.
  std::vector<std::string> pieces;
  for (int i = 0; i < 20; ++i) {
    for (const char* piece : {"+\n1", "2.", "5\n0.2", "5\nj", "\nu\n2", "55\nj\n"}) pieces.emplace_back(piece);
  }
  pieces.emplace_back("n\n");
  const std::string expected = ordinary_output(kCalculator, pieces);
  ASSERT_NE(expected.find("12.750000"), std::string::npos);
  const input::Typed typed = {.pieces = pieces, .pause_before_piece_ms = kSplitPauseMs, .nonblocking = true};
  expect_whole_dialogue(run_program(kCalculator, {.input = typed, .output = output::SlowReader{}}), expected);
}

// How many bytes the program has written when it waits for the session's
// last line: what a raw terminal, which shows the program's bytes as they
// are, holds then.
long written_before_the_last_line(const TypedSession& session) {
  testing_support::TerminalSession terminal(session.program);
  for (std::size_t line = 0; line + 1 < session.lines.size(); ++line) {
    EXPECT_TRUE(testing_support::waits_for_input(terminal)) << "before line " << line + 1;
    terminal.type(session.lines[line]);
  }
  EXPECT_TRUE(testing_support::waits_for_input(terminal)) << "before the last line";
  return static_cast<long>(terminal.screen().size());
}

TEST(SharedDescriptors, FileSizeLimitMakesAFailedWriteNotASignal) {
  for (const TypedSession& session : typed_sessions()) {
    const std::string whole = ordinary_output(session.program, session.lines);
    const long before_the_last_line = written_before_the_last_line(session);
    ASSERT_GT(before_the_last_line, 1) << session.name;
    // At the first write; within the dialogue, before its last read (100
    // bytes where that is before it, and one byte short of what the program
    // writes before it, so that the delivery at the start of that read
    // fails); and one byte short of the whole dialogue, so that only the
    // end's last delivery fails.
    std::vector<long> limits = {0L, before_the_last_line - 1, static_cast<long>(whole.size()) - 1};
    if (100L < before_the_last_line - 1) limits.push_back(100L);
    for (const long limit : limits) {
      SCOPED_TRACE(::testing::Message() << session.name << ", limit " << limit << " bytes");
      const bool fails_at_the_end = limit >= before_the_last_line;
      testing_support::Run setup = {.input = input::Typed{.pieces = session.lines},
                                    .output = output::File{.size_limit_bytes = limit}};
      // Typed with pauses: a program that ended at the failed write, as it
      // must, has gone before the later lines arrive.
      if (!fails_at_the_end) {
        const int pause_ms = testing_support::allowing_for_an_emulator(kLongerThanAFailedRunMs);
        std::get<input::Typed>(setup.input).pause_before_piece_ms = pause_ms;
        setup.timeout_ms = testing_support::allowing_for_an_emulator(testing_support::kDefaultRunTimeoutMs) +
                           pause_ms * static_cast<int>(session.lines.size());
      }
      const RunResult run = run_program(session.program, setup);
      EXPECT_EQ(run.signal, 0);
      EXPECT_EQ(run.exit_status, 1);
      EXPECT_EQ(run.error_output, std::string(session.name) + ": Fehler beim Schreiben der Ausgabe.\n");
      if (!fails_at_the_end) {
        EXPECT_FALSE(run.input_delivered) << "the dialogue read on after its output had failed";
      }
      EXPECT_EQ(run.output, whole.substr(0, static_cast<std::size_t>(limit)));
    }
  }
}

// Standard input a file that the program shares with whoever reads it next,
// as in (program; cat) < file: the program leaves its offset just past the
// last character that the dialogue took, and a held-back character counts
// as not taken, unless the closing pause took one after it.
// Longer than the block that the programs read at a time (64 KiB): the
// offset goes back from where the reads left it, not from the file's end.
const std::string kMoreThanABlock(70'000, 'r');

// A long text that differs is told by its length and the first byte that
// differs, not written out whole.
void expect_rest(const std::string& rest, const std::string& expected) {
  constexpr std::size_t kShownWhole = 200;
  if (std::max(rest.size(), expected.size()) <= kShownWhole) {
    EXPECT_EQ(rest, expected);
    return;
  }
  const auto differs = std::mismatch(rest.begin(), rest.end(), expected.begin(), expected.end());
  EXPECT_TRUE(rest == expected) << rest.size() << " bytes left instead of " << expected.size()
                                << ", the first difference at byte " << (differs.first - rest.begin());
}

TEST(SharedDescriptors, SeekableInputIsLeftWhereTheDialogueStopped) {
  const struct {
    const char* name;
    const char* program;
    std::string input;
    std::string rest;
  } cases[] = {
      {"the closing pause takes the line end", "orderprice", "10\n2\n\nthe rest\n", "the rest\n"},
      {"the closing pause takes the line end", "premium", "99.99\n4\n\nthe rest\n", "the rest\n"},
      {"the answer is the last character taken", "calculator", "+\n1\n2\nn\nthe rest\n", "\nthe rest\n"},
      // The x that failed the category is held back; the pause took the line
      // end after it.
      {"the pause took a character past the held-back one", "orderprice", "10\nx\nthe rest\n", "the rest\n"},
      // The dangling exponent is given back, and the input ends after it.
      {"held-back characters at the end of the file", "calculator", "+\n1\n2e+", "e+"},
      {"a held-back character before the end of input", "premium", "99.99\n4x", "x"},
      // The rejection goes to the closing pause, which takes the empty line.
      {"the closing pause after a rejected category", "premium", "99.99\n9\n\nthe rest\n", "the rest\n"},
      {"a file longer than a block", "orderprice", "10\n2\n\n" + kMoreThanABlock, kMoreThanABlock},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(::testing::Message() << test.program << ": " << test.name);
    const std::string program = testing_support::program_named(test.program).path;
    const RunResult run = run_program(program, {.input = input::SharedFile{test.input}});
    testing_support::expect_dialogue(run, ordinary_output(program, {test.input}));
    expect_rest(run.rest_of_input, test.rest);
  }
}

// An output that fails does not change what a later reader of the input
// gets: the dialogue stopped at the failed write, and the offset is left
// just past the last character it took. Here the summary's delivery fails,
// so the closing pause takes nothing, and the line end after the category
// stays.
TEST(SharedDescriptors, SeekableInputIsLeftWhereTheDialogueStoppedWhenTheOutputFailed) {
  for (const auto& [program_name, input] :
       {std::pair{"orderprice", "10\n2\nthe rest\n"}, std::pair{"premium", "99.99\n4\nthe rest\n"}}) {
    SCOPED_TRACE(program_name);
    const std::string program = testing_support::program_named(program_name).path;
    const std::string whole = ordinary_output(program, {input});
    const RunResult run =
        run_program(program, {.input = input::SharedFile{input},
                              .output = output::File{.size_limit_bytes = static_cast<long>(whole.size()) - 1}});
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.output, whole.substr(0, whole.size() - 1));
    EXPECT_EQ(run.rest_of_input, "\nthe rest\n");
  }
}

}  // namespace
