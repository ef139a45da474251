// The manual shows the screen: the example of each man page, English and
// German, and the README's sample session of each program are what a
// terminal of 80 columns shows when the program's golden session is typed at
// it, typed input and empty lines included, a menu written again shortened
// to its first line, "..." and its last. bless writes them by the same
// rendering (screen_text.hpp); the tests hold them to it.

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ci.hpp"
#include "orderprice/order_terms.hpp"
#include "premium/premium_terms.hpp"
#include "program_runner.hpp"
#include "terminal_expectations.hpp"

namespace {

using testing_support::Lines;

std::string contents_of(const std::string& source_file) {
  return testing_support::file_contents(std::string(SOURCE_DIR) + "/" + source_file);
}

// The golden session typed at a terminal, as the manual shows it: the same
// rendering from which bless writes the examples.
Lines example_of_golden_session(const testing_support::Program& program) {
  const testing_support::TypedScreen typed = testing_support::screen_of_golden_session(program);
  EXPECT_TRUE(typed.ended) << program.name << " did not end";
  EXPECT_EQ(typed.exit_status, 0);
  return testing_support::shortened(typed.lines);
}

// The examples were written on x86, whose NaN from 0 / 0 has its sign bit set.
Lines with_this_processors_nan(const Lines& example) {
  Lines lines;
  for (const std::string& line : example) lines.push_back(testing_support::with_this_processors_nan(line));
  return lines;
}

TEST(Manual, ExamplesShowTheScreenOfTheGoldenSessions) {
  for (const testing_support::Program& program : testing_support::kAllPrograms) {
    const Lines example = example_of_golden_session(program);
    ASSERT_FALSE(example.empty());
    const std::string page = std::string(program.name) + ".1";
    struct Copy {
      std::string where;
      std::string marks_fault;
      Lines lines;
    };
    std::vector<Copy> copies;
    for (const char* language : {"en", "de"}) {
      const std::string where = std::string("man/") + language + "/" + page;
      const std::string text = contents_of(where);
      copies.push_back({where, testing_support::page_marks_fault(text), testing_support::page_example(text)});
    }
    // Not every program needs a sample in the README; one that is there must be true.
    const std::string readme = contents_of("README.md");
    const std::string readme_fault = testing_support::readme_marks_fault(readme, program.name);
    if (testing_support::has_readme_sample(readme, program.name) || !readme_fault.empty())
      copies.push_back({"README.md", readme_fault, testing_support::readme_sample(readme, program.name)});
    for (const auto& [where, marks_fault, lines] : copies) {
      SCOPED_TRACE(::testing::Message() << program.name << " in " << where);
      EXPECT_EQ(marks_fault, "") << "the marks between which bless writes the example";
      EXPECT_EQ(testing_support::joined(with_this_processors_nan(lines)), testing_support::joined(example))
          << testing_support::kStaleCopyHint;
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
  const std::string text = contents_of(page);
  const Lines lines = testing_support::lines_of(text);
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
  const Lines shown = testing_support::lines_of(output_of("MANWIDTH=80 LC_ALL=C man -l '" + page + "' 2>/dev/null"));
  Lines example;
  auto line = std::find_if(shown.begin(), shown.end(),
                           [](const std::string& l) { return l == "EXAMPLES" || l == "BEISPIELE"; });
  if (line == shown.end()) return example;
  line = std::find_if(line + 1, shown.end(), [](const std::string& l) { return !l.empty() && l.front() != ' '; });
  for (; line != shown.end() && !is_heading(*line); ++line) example.push_back(*line);
  while (!example.empty() && example.back().empty()) example.pop_back();
  return example;
}

// man shows each run of empty lines as one, whatever the page holds, and
// none before the example's first line.
Lines as_man_shows(const Lines& example) {
  Lines shown;
  for (const std::string& line : example) {
    if (line.empty() && (shown.empty() || shown.back().empty())) continue;
    shown.push_back(line);
  }
  return shown;
}

// The pages as the build made them, rendered by man: what a reader sees.
TEST(Manual, ExamplesAsManShowsThem) {
  if (output_of("command -v man").empty()) {
    if (testing_support::running_in_ci()) FAIL() << "man not found";
    GTEST_SKIP() << "man not found (install man-db)";
  }
  for (const testing_support::Program& program : testing_support::kAllPrograms) {
    const Lines example = as_man_shows(example_of_golden_session(program));
    for (const char* language : {"en", "de"}) {
      const std::string page = std::string(BUILT_MAN_DIR) + "/" + language + "/" + program.name + ".1";
      SCOPED_TRACE(page);
      const Lines shown = with_this_processors_nan(shown_example(page));
      ASSERT_FALSE(shown.empty()) << "man shows no example; " << testing_support::kStaleCopyHint;
      EXPECT_EQ(testing_support::joined(shown), testing_support::joined(example)) << testing_support::kStaleCopyHint;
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
    const std::string text = contents_of(where);
    EXPECT_NE(text.find(unit_price), std::string::npos) << "the unit price " << unit_price;
    EXPECT_NE(text.find(tax), std::string::npos) << "the tax rate " << tax;
  }
}

// Everything a program writes, on standard output and standard error, for
// inputs that bring out its texts: its golden session, no input, a letter,
// a standard input that cannot be read and an output that cannot be written.
std::string everything_written_by(const testing_support::Program& program) {
  const std::string golden = testing_support::golden_input(program.name);
  std::string written;
  for (const std::string& input : {golden, std::string(), std::string("x\n")}) {
    const testing_support::RunResult run = testing_support::run_program(program.path, input);
    written += run.output + run.error_output;
  }
  testing_support::RunOptions unreadable;
  unreadable.source = testing_support::InputSource::kDirectory;
  const testing_support::RunResult unread = testing_support::run_program(program.path, unreadable);
  written += unread.output + unread.error_output;
  written += testing_support::run_program(program.path, golden, testing_support::OutputTarget::kFullDisk).error_output;
  return written;
}

// A page quotes a program's own text as .RB \(dq "text" \(dq, each space
// escaped, and in no other way; the program writes each text so quoted.
TEST(Manual, QuotesOnlyTextsThatTheProgramsWrite) {
  const std::string quote_mark = "\\(dq";
  const std::string quoted_begins = ".RB " + quote_mark + " \"";
  const std::string quoted_ends = "\" " + quote_mark;
  for (const testing_support::Program& program : testing_support::kAllPrograms) {
    const std::string written = everything_written_by(program);
    for (const char* language : {"en", "de"}) {
      const std::string page = std::string("man/") + language + "/" + program.name + ".1";
      SCOPED_TRACE(page);
      int quotations = 0;
      for (const std::string& line : testing_support::lines_of(contents_of(page))) {
        if (line.find(quote_mark) == std::string::npos && line.find("\\(lq") == std::string::npos &&
            line.find("\\(Bq") == std::string::npos)
          continue;
        const std::size_t end = line.rfind(quoted_ends);
        ASSERT_TRUE(line.starts_with(quoted_begins) && end != std::string::npos && end >= quoted_begins.size())
            << "a quotation in another form than " << quoted_begins << "text" << quoted_ends << ": " << line;
        std::string text = line.substr(quoted_begins.size(), end - quoted_begins.size());
        for (std::size_t at = 0; (at = text.find("\\ ", at)) != std::string::npos;) text.erase(at, 1);
        EXPECT_TRUE(written.find(text) != std::string::npos)
            << "quotes \"" << text << "\", which " << program.name << " does not write";
        ++quotations;
      }
      // Every page quotes at least the program's two error lines.
      EXPECT_GE(quotations, 2) << "too few quotations found: the test sees none";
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
      // What follows a carriage return overwrites the line from its start.
      {"abcdef\rXY\r\n", {"XYcdef"}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.bytes);
    EXPECT_EQ(testing_support::screen_lines(test.bytes, 10), test.lines);
  }
}

// A run of lines shown before, of five lines or more and none empty, stands
// as its first line, "..." and its last.
TEST(Manual, RepeatedRunsAreShortened) {
  const struct {
    const char* name;
    Lines screen;
    Lines shown;
  } cases[] = {
      {"a menu written again",
       {"", "a", "b", "c", "d", "e", "", "x", "", "a", "b", "c", "d", "e", "", "y"},
       {"", "a", "b", "c", "d", "e", "", "x", "", "a", "...", "e", "", "y"}},
      {"four lines are too few",
       {"a", "b", "c", "d", "x", "a", "b", "c", "d"},
       {"a", "b", "c", "d", "x", "a", "b", "c", "d"}},
      {"an empty line ends a run",
       {"a", "b", "", "c", "d", "e", "a", "b", "", "c", "d", "e"},
       {"a", "b", "", "c", "d", "e", "a", "b", "", "c", "d", "e"}},
      // Each copy is shortened by the one before it, not taken as overlapping it.
      {"a periodic screen",
       {"a", "b", "c", "d", "e", "a", "b", "c", "d", "e", "a", "b", "c", "d", "e"},
       {"a", "b", "c", "d", "e", "a", "...", "e", "a", "...", "e"}},
      {"only the part shown before",
       {"a", "b", "c", "d", "e", "a", "b", "c", "d", "e", "f"},
       {"a", "b", "c", "d", "e", "a", "...", "e", "f"}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(testing_support::shortened(test.screen), test.shown);
  }
}

// bless writes an example back as the manual test reads it, between its
// marks alone: escaped for roff in a page, indented in the README, whatever
// stood between the marks (nothing, or an old copy), and the text around
// them unchanged, an indented block just after them included.
TEST(Manual, ExamplesAreWrittenBetweenTheirMarks) {
  const Lines example = {"", "-NaN. \\", ".", "'x"};
  const std::string begins = std::string(testing_support::kPageExampleBegins) + "\n";
  const std::string ends = std::string(testing_support::kPageExampleEnds) + "\n";
  const std::string page_before = ".TH X 1\n.SH EXAMPLE\nProse.\n.nf\n.in 0\n.ft CR\n" + begins;
  const std::string page_after = ends + ".ft\n.in\n.fi\n.SH \"SEE ALSO\"\n.nf\nkept\n.fi\n";
  const std::string page_written = page_before + "\n\\-NaN. \\e\n\\&.\n\\&'x\n" + page_after;
  for (const std::string& old : {std::string(), std::string("old\n\n"), std::string("\n\\-NaN. \\e\n")}) {
    SCOPED_TRACE(::testing::PrintToString(old));
    const std::string written =
        testing_support::with_page_example(std::string(page_before).append(old).append(page_after), example);
    EXPECT_EQ(written, page_written);
    EXPECT_EQ(testing_support::page_example(written), example);
  }
  // Without both marks, each once and in order, a page is left as it was:
  // its fault says so, and what follows a lone mark is kept.
  const std::string unmarked = ".TH X 1\n.SH EXAMPLE\n.nf\nold\n.fi\n";
  // The texts around the marks, joined in each order below.
  const auto text_of = [](std::initializer_list<std::string_view> parts) {
    std::string text;
    for (const std::string_view part : parts) text.append(part);
    return text;
  };
  for (const std::string& page : {text_of({page_before, page_after}), text_of({page_before, "old\n", page_after})}) {
    EXPECT_EQ(testing_support::page_marks_fault(page), "");
  }
  for (const std::string& page :
       {text_of({page_before, "old\n.SH \"SEE ALSO\"\n"}), text_of({begins, page_before, page_after}),
        text_of({ends, begins}), text_of({page_before, page_after, ends}), text_of({".TH X 1\n", ends})}) {
    SCOPED_TRACE(::testing::PrintToString(page));
    EXPECT_EQ(testing_support::with_page_example(page, example), page);
    EXPECT_FALSE(testing_support::has_page_example(page));
    EXPECT_NE(testing_support::page_marks_fault(page), "");
  }
  EXPECT_NE(testing_support::page_marks_fault(unmarked), "");

  const std::string readme_before = "Text.\n\n" + testing_support::readme_sample_begins("x") + "\n";
  const std::string readme_after = testing_support::readme_sample_ends("x") + "\n\n    indented, not a sample\n\n" +
                                   testing_support::readme_sample_begins("y") + "\n\n    $ y\n    other\n\n" +
                                   testing_support::readme_sample_ends("y") + "\n";
  const std::string readme_written = readme_before + "\n    $ x\n\n    -NaN. \\\n    .\n    'x\n\n" + readme_after;
  for (const std::string& old : {std::string(), std::string("\n    $ x\n    old\n\n    older\n\n")}) {
    SCOPED_TRACE(::testing::PrintToString(old));
    const std::string written =
        testing_support::with_readme_sample(std::string(readme_before).append(old).append(readme_after), "x", example);
    EXPECT_EQ(written, readme_written);
    EXPECT_EQ(testing_support::readme_sample(written, "x"), example);
  }
  EXPECT_EQ(testing_support::readme_sample(readme_written, "y"), Lines{"other"});
  EXPECT_EQ(testing_support::readme_sample(readme_before + readme_after, "x"), Lines{});
  EXPECT_TRUE(testing_support::has_readme_sample(readme_before + readme_after, "x"));
  EXPECT_FALSE(testing_support::has_readme_sample(readme_written, "z"));
  // A README needs no sample of a program, but marks that stand must be whole.
  EXPECT_EQ(testing_support::readme_marks_fault(readme_written, "z"), "");
  EXPECT_EQ(testing_support::readme_marks_fault(readme_written, "x"), "");
  const std::string x_begins = testing_support::readme_sample_begins("x") + "\n";
  for (const std::string& readme :
       {readme_before, text_of({x_begins, readme_before, readme_after}), text_of({readme_after, readme_before})}) {
    SCOPED_TRACE(::testing::PrintToString(readme));
    EXPECT_NE(testing_support::readme_marks_fault(readme, "x"), "");
    EXPECT_EQ(testing_support::with_readme_sample(readme, "x", example), readme);
  }
}

// The character that chooses each operation, in the menu's order: the last
// of each menu line after a tab, in what the calculator writes before its
// first read; of each row of the first table in a page.
std::string menu_choices() {
  const std::string menu = testing_support::run_program(testing_support::program_named("calculator").path, "").output;
  std::string choices;
  for (const std::string& line : testing_support::lines_of(menu.substr(0, menu.find("\n\n", 1)))) {
    if (line.size() >= 2 && line[line.size() - 2] == '\t') choices += line.back();
  }
  return choices;
}

std::string page_choices(const std::string& page) {
  const Lines lines = testing_support::lines_of(contents_of(page));
  std::string choices;
  auto line = std::find(lines.begin(), lines.end(), ".TS");
  if (line == lines.end()) return choices;
  for (line += 2; line != lines.end() && *line != ".TE"; ++line)
    choices += line->starts_with("\\-") ? '-' : line->front();
  return choices;
}

TEST(Manual, ListsTheCalculatorsOperationsAsItsMenu) {
  const std::string menu = menu_choices();
  ASSERT_FALSE(menu.empty()) << "no menu found";
  for (const char* page : {"man/en/calculator.1", "man/de/calculator.1"})
    EXPECT_EQ(page_choices(page), menu) << page << " lists other operations than the menu";
}

// "however long the number" holds for a file or a pipe: a terminal in its
// canonical mode passes on at most 4,095 characters of a typed line, then
// the line end. Typed there, a premium of 4,096 characters gives the dialogue
// of its first 4,095 through a pipe.
TEST(Manual, ATerminalCutsATypedLineAt4095Characters) {
  constexpr std::size_t kCanonicalLineLength = 4095;
  // 57 as a premium of 4,096 characters, whose 7 the terminal leaves out.
  const std::string line = std::string(kCanonicalLineLength - 1, '0') + "57";
  const std::vector<std::string> rest = {"1\n", "\n"};
  const std::string premium = testing_support::program_named("premium").path;
  const auto piped = [&](const std::string& first_line) {
    std::string input = first_line + "\n";
    for (const std::string& typed : rest) input += typed;
    return testing_support::run_program(premium, input).output;
  };
  const std::string cut = piped(line.substr(0, kCanonicalLineLength));
  ASSERT_NE(piped(line), cut) << "the last character makes no difference: the test shows nothing";

  testing_support::TerminalSession session(premium);
  ASSERT_TRUE(testing_support::waits_for_input(session));
  session.type(line + "\n");
  for (const std::string& typed : rest) {
    ASSERT_TRUE(testing_support::waits_for_input(session));
    session.type(typed);
  }
  ASSERT_TRUE(testing_support::ends_normally(session));
  EXPECT_EQ(session.screen(), cut);
}

}  // namespace
