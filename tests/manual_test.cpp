// The manual shows the screen: the example of each man page, English and
// German, and the README's sample session of each program are what a
// terminal of 80 columns shows when the program's golden session is typed at
// it, typed input and empty lines included. A line "..." in an example
// stands for lines left out, such as a repeated menu.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "program_runner.hpp"

namespace {

using Lines = std::vector<std::string>;

constexpr std::size_t kTerminalWidth = 80;
// Typing waits until the program has written nothing for this long: it then
// waits for input.
constexpr int kQuietMs = 150;

std::string contents_of(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  EXPECT_TRUE(file.is_open()) << path;
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

Lines lines_of(const std::string& text) {
  Lines lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// The text of a man page's no-fill block in its example section, without its
// requests and with the escapes that such a block uses undone.
Lines page_example(const std::string& page) {
  Lines example;
  bool in_section = false;
  bool in_block = false;
  for (const std::string& line : lines_of(contents_of(page))) {
    if (line.starts_with(".SH")) in_section = line == ".SH EXAMPLE" || line == ".SH BEISPIEL";
    if (!in_section) continue;
    if (line == ".nf") {
      in_block = true;
    } else if (line == ".fi") {
      in_block = false;
    } else if (in_block && !line.starts_with(".")) {
      std::string text;
      for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '&') {
          ++i;  // \& is nothing: it keeps a leading dot from being a request
        } else if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '-' || line[i + 1] == 'e')) {
          text += line[++i] == '-' ? '-' : '\\';
        } else {
          text += line[i];
        }
      }
      example.push_back(text);
    }
  }
  return example;
}

// The README's sample of a program: the indented block after "$ <program>".
Lines readme_sample(const std::string& program) {
  const std::string kIndent = "    ";
  const std::string command = kIndent + "$ " + program;
  Lines sample;
  bool in_sample = false;
  for (const std::string& line : lines_of(contents_of(std::string(SOURCE_DIR) + "/README.md"))) {
    if (line == command) {
      in_sample = true;
    } else if (in_sample && line.empty()) {
      sample.emplace_back();
    } else if (in_sample && line.starts_with(kIndent)) {
      sample.push_back(line.substr(kIndent.size()));
    } else if (in_sample) {
      break;
    }
  }
  while (!sample.empty() && sample.back().empty()) sample.pop_back();
  return sample;
}

// Whether example shows screen, each "..." standing for one or more lines.
bool shows(const Lines& example, std::size_t e, const Lines& screen, std::size_t s) {
  if (e == example.size()) return s == screen.size();
  if (example[e] != "...") return s < screen.size() && example[e] == screen[s] && shows(example, e + 1, screen, s + 1);
  for (std::size_t after = s + 1; after <= screen.size(); ++after) {
    if (shows(example, e + 1, screen, after)) return true;
  }
  return false;
}

std::string joined(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The golden session typed at a terminal, one line each time the program
// waits for input.
Lines screen_of_golden_session(const std::string& program, const std::string& path) {
  const int quiet_ms = testing_support::allowing_for_an_emulator(kQuietMs);
  testing_support::TerminalSession session(path, testing_support::TerminalMode::kAsAUserHasIt);
  for (const std::string& line : lines_of(testing_support::golden_session(program).input)) {
    session.wait_until_quiet(quiet_ms);
    session.type(line + "\n");
  }
  EXPECT_TRUE(session.wait_for_exit(100 * quiet_ms)) << program << " did not end";
  EXPECT_EQ(session.exit_status(), 0);
  return testing_support::screen_lines(session.screen(), kTerminalWidth);
}

TEST(Manual, ExamplesShowTheScreenOfTheGoldenSessions) {
  for (const testing_support::Program& program : testing_support::kAllPrograms) {
    const Lines screen = screen_of_golden_session(program.name, program.path);
    ASSERT_FALSE(screen.empty());
    const std::string page = std::string(program.name) + ".1";
    struct Example {
      std::string where;
      Lines example;
    };
    std::vector<Example> examples = {
        {"man/en/" + page, page_example(std::string(SOURCE_DIR) + "/man/en/" + page)},
        {"man/de/" + page, page_example(std::string(SOURCE_DIR) + "/man/de/" + page)},
    };
    // Not every program needs a sample in the README; one that is there must be true.
    if (Lines sample = readme_sample(program.name); !sample.empty()) examples.push_back({"README.md", sample});
    for (const auto& [where, example] : examples) {
      SCOPED_TRACE(::testing::Message() << program.name << " in " << where);
      // Written on x86, whose NaN from 0 / 0 has its sign bit set.
      Lines expected;
      for (const std::string& line : example) expected.push_back(testing_support::with_this_processors_nan(line));
      EXPECT_TRUE(shows(expected, 0, screen, 0)) << "the example:\n"
                                                 << joined(example) << "the screen:\n"
                                                 << joined(screen);
    }
  }
}

TEST(Manual, ScreenOfATerminal) {
  const struct {
    const char* bytes;
    Lines lines;
  } cases[] = {
      {"a\tb\r\n", {"a       b"}},
      {"\r\nx:\t\t\t\t+\r\n\r\n", {"", "x:       +"}},
      {"0123456789012345:", {"0123456789", "012345:"}},
      {"0123456789\r\n", {"0123456789"}},
      {"ab  \r\n\r\n\r\n", {"ab"}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.bytes);
    EXPECT_EQ(testing_support::screen_lines(test.bytes, 10), test.lines);
  }
}

}  // namespace
