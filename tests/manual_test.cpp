// The manual shows the screen: the example of each man page, English and
// German, and the README's sample session of each program are what a
// terminal of 80 columns shows when the program's golden session is typed at
// it, typed input and empty lines included. A line "..." in an example
// stands for lines left out, such as a repeated menu.

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "orderprice/order_terms.hpp"
#include "premium/premium_terms.hpp"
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

// The digit runs of text, in order: "Ziffer 2 fuer 10 bis 19" gives 2, 10, 19.
std::vector<std::string> numbers_in(std::string_view text) {
  std::vector<std::string> numbers;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t start = text.find_first_of("0123456789", at);
    if (start == std::string_view::npos) break;
    const std::size_t end = std::min(text.find_first_not_of("0123456789", start), text.size());
    numbers.emplace_back(text.substr(start, end - start));
    at = end;
  }
  return numbers;
}

// A page's table of categories states each row's numbers and percentage, and
// the rejection the range "1 to <rows>": as the program's own table has them.
void expect_table_stated(const std::string& page, std::span<const pricing::DiscountRow> table,
                         const std::string& range_word) {
  SCOPED_TRACE(page);
  const std::string text = contents_of(std::string(SOURCE_DIR) + "/" + page);
  const Lines lines = lines_of(text);
  for (std::size_t category = 1; category <= table.size(); ++category) {
    const pricing::DiscountRow& row = table[category - 1];
    const std::string start = "Ziffer " + std::to_string(category) + "\t";
    const auto line =
        std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(start); });
    ASSERT_NE(line, lines.end()) << "no row for category " << category;
    EXPECT_NE(line->find(" " + std::to_string(row.discount_percentage) + " %"), std::string::npos) << *line;
    const std::string_view bounds = row.row_text.substr(row.row_text.find("fuer"));
    for (const std::string& number : numbers_in(bounds))
      EXPECT_NE(line->find(number), std::string::npos) << *line << " lacks " << number;
  }
  EXPECT_NE(text.find("1 " + range_word + " " + std::to_string(table.size())), std::string::npos)
      << "the range of categories";
}

// What a command writes on standard output.
std::string output_of(const std::string& command) {
  std::string output;
  FILE* const pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char block[4096];
  for (std::size_t count; (count = std::fread(block, 1, sizeof block, pipe)) > 0;) output.append(block, count);
  ::pclose(pipe);
  return output;
}

bool is_heading(const std::string& line) {
  return line.size() >= 2 &&
         std::all_of(line.begin(), line.end(), [](char c) { return (c >= 'A' && c <= 'Z') || c == ' ' || c == '-'; });
}

// The example of a page as man shows it at 80 columns: after the section's
// prose, which is indented, the lines from the first one at the left margin
// to the next heading.
Lines shown_example(const std::string& page) {
  const Lines shown = lines_of(output_of("MANWIDTH=80 LC_ALL=C man -l '" + page + "' 2>/dev/null"));
  Lines example;
  auto line =
      std::find_if(shown.begin(), shown.end(), [](const std::string& l) { return l == "EXAMPLE" || l == "BEISPIEL"; });
  if (line == shown.end()) return example;
  line = std::find_if(line + 1, shown.end(), [](const std::string& l) { return !l.empty() && l.front() != ' '; });
  for (; line != shown.end() && !is_heading(*line); ++line) example.push_back(*line);
  while (!example.empty() && example.back().empty()) example.pop_back();
  return example;
}

// man shows each run of empty lines as one, whatever the page holds, and
// none before the example's first line.
Lines as_man_shows(const Lines& screen) {
  Lines shown;
  for (const std::string& line : screen) {
    if (line.empty() && (shown.empty() || shown.back().empty())) continue;
    shown.push_back(line);
  }
  return shown;
}

// The pages as the build made them, rendered by man: what a reader sees.
TEST(Manual, ExamplesAsManShowsThem) {
  if (output_of("command -v man").empty()) {
    const char* ci = std::getenv("CI");
    if (ci != nullptr && std::string_view(ci) == "true") FAIL() << "man not found";
    GTEST_SKIP() << "man not found (install man-db)";
  }
  for (const testing_support::Program& program : testing_support::kAllPrograms) {
    const Lines screen = as_man_shows(screen_of_golden_session(program.name, program.path));
    for (const char* language : {"en", "de"}) {
      const std::string page = std::string(BUILT_MAN_DIR) + "/" + language + "/" + program.name + ".1";
      SCOPED_TRACE(page);
      Lines expected;
      for (const std::string& line : shown_example(page))
        expected.push_back(testing_support::with_this_processors_nan(line));
      ASSERT_FALSE(expected.empty()) << "man shows no example";
      EXPECT_TRUE(shows(expected, 0, screen, 0)) << "man shows:\n"
                                                 << joined(expected) << "the screen, as man shows empty lines:\n"
                                                 << joined(screen);
    }
  }
}

TEST(Manual, StatesTheTermsOfThePrograms) {
  expect_table_stated("man/en/orderprice.1", orderprice::kOrderTable, "to");
  expect_table_stated("man/de/orderprice.1", orderprice::kOrderTable, "bis");
  expect_table_stated("man/en/premium.1", premium::kDurationTable, "to");
  expect_table_stated("man/de/premium.1", premium::kDurationTable, "bis");
  // The unit price and the tax rate, wherever they are stated.
  char price[32];
  const auto price_end = std::to_chars(price, price + sizeof price, orderprice::kUnitPrice);
  const std::string unit_price(price, price_end.ptr);
  const std::string tax = std::to_string(std::lround(orderprice::kTaxRate * 100)) + " %";
  for (const char* where : {"man/en/orderprice.1", "man/de/orderprice.1", "README.md", "packaging/description"}) {
    SCOPED_TRACE(where);
    const std::string text = contents_of(std::string(SOURCE_DIR) + "/" + where);
    EXPECT_NE(text.find(unit_price), std::string::npos) << "the unit price " << unit_price;
    EXPECT_NE(text.find(tax), std::string::npos) << "the tax rate " << tax;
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
