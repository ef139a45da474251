// The manual holds to the programs: the examples as man shows them, the
// terms and the operations that the pages state, the texts they quote, and
// what a terminal does to a long typed line.

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "derived_copy.hpp"
#include "expectations.hpp"
#include "orderprice/order_terms.hpp"
#include "premium/premium_terms.hpp"

namespace {

using testing_support::Lines;

std::string contents_of(const std::string& source_file) {
  return testing_support::file_contents(std::string(SOURCE_DIR) + "/" + source_file);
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
// to the next heading or the next paragraph of prose.
Lines shown_example(const std::string& page) {
  const Lines shown = testing_support::lines_of(
      output_of("MANWIDTH=80 LC_ALL=C '" + std::string(MAN_PROGRAM) + "' -l '" + page + "' 2>/dev/null"));
  Lines example;
  auto line = std::find_if(shown.begin(), shown.end(),
                           [](const std::string& l) { return l == "EXAMPLES" || l == "BEISPIELE"; });
  if (line == shown.end()) return example;
  line = std::find_if(line + 1, shown.end(), [](const std::string& l) { return !l.empty() && l.front() != ' '; });
  // Up to the next heading, or the prose after the example, indented as man
  // indents a section's paragraphs.
  constexpr std::string_view kProseIndent = "       ";
  const auto is_prose = [&](const std::string& l) {
    return l.starts_with(kProseIndent) && l.size() > kProseIndent.size() && l[kProseIndent.size()] != ' ';
  };
  for (; line != shown.end() && !is_heading(*line) && !is_prose(*line); ++line) example.push_back(*line);
  while (!example.empty() && example.back().empty()) example.pop_back();
  return example;
}

// man shows each run of empty lines as one, whatever the page holds, and
// none before the example's first line; into a pipe it shows no bold.
Lines as_man_shows(const Lines& example) {
  Lines shown;
  for (const std::string& marked : example) {
    const std::string line = testing_support::without_typed_marks(marked);
    if (line.empty() && (shown.empty() || shown.back().empty())) continue;
    shown.push_back(line);
  }
  return shown;
}

// The pages as the build made them, rendered by man, show each example as
// its page's source holds it: what a reader sees. Whether the example is
// the program's screen, the copies test judges.
TEST(Manual, ExamplesAsManShowsThem) {
  if (std::string_view(MAN_PROGRAM).empty()) GTEST_SKIP() << "man not found (install man-db)";
  for (const testing_support::Program& program : testing_support::kAllPrograms) {
    for (const char* language : {"en", "de"}) {
      const std::string relative = std::string("man/") + language + "/" + program.name + ".1";
      const Lines example = as_man_shows(testing_support::page_example(contents_of(relative)));
      const std::string page = std::string(BUILT_MAN_DIR) + "/" + language + "/" + program.name + ".1";
      SCOPED_TRACE(page);
      const Lines shown = shown_example(page);
      ASSERT_FALSE(shown.empty()) << "man shows no example";
      EXPECT_EQ(testing_support::joined(shown), testing_support::joined(example));
    }
  }
}

// The build puts the other programs of its list, in alphabetical order,
// under each page's SEE ALSO, each in its own line ".BR <program> (1)".
TEST(Manual, SeeAlsoNamesTheOtherPrograms) {
  for (const testing_support::Program& program : testing_support::kAllPrograms) {
    std::vector<std::string> others;
    for (const testing_support::Program& other : testing_support::kAllPrograms) {
      if (std::string_view(other.name) != program.name) others.emplace_back(other.name);
    }
    std::sort(others.begin(), others.end());
    for (const auto& [language, heading] :
         {std::pair{"en", ".SH \"SEE ALSO\""}, std::pair{"de", ".SH \"SIEHE AUCH\""}}) {
      const std::string page = std::string(BUILT_MAN_DIR) + "/" + language + "/" + program.name + ".1";
      SCOPED_TRACE(page);
      const Lines lines = testing_support::lines_of(testing_support::file_contents(page));
      auto line = std::find(lines.begin(), lines.end(), heading);
      ASSERT_NE(line, lines.end()) << "no " << heading;
      std::vector<std::string> named;
      for (++line; line != lines.end() && !line->starts_with(".SH"); ++line) {
        if (line->starts_with(".BR ")) named.push_back(line->substr(4, line->find(' ', 4) - 4));
      }
      EXPECT_EQ(named, others);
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
  // The pages keep the rate and its sign together by a space that does not
  // break.
  const std::string rate = std::to_string(std::lround(orderprice::kTaxRate * 100));
  for (const auto& [where, tax] :
       {std::pair{"man/en/orderprice.1", rate + "\\ %"}, std::pair{"man/de/orderprice.1", rate + "\\ %"},
        std::pair{"README.md", rate + " %"}, std::pair{"packaging/description", rate + " %"}}) {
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
  const testing_support::RunResult unread =
      testing_support::run_program(program.path, {.input = testing_support::input::Directory{}});
  written += unread.output + unread.error_output;
  written += testing_support::run_program(program.path, {.input = testing_support::input::Typed{.pieces = {golden}},
                                                         .output = testing_support::output::FullDisk{}})
                 .error_output;
  return written;
}

// A page quotes a program's own text as .RB \(dq "text" \(dq in English and
// as .RB \(Bq "text" \(lq in German, each space escaped, and in no other way;
// the program writes each text so quoted.
TEST(Manual, QuotesOnlyTextsThatTheProgramsWrite) {
  for (const testing_support::Program& program : testing_support::kAllPrograms) {
    const std::string written = everything_written_by(program);
    for (const auto& [language, opening, closing] :
         {std::tuple{"en", "\\(dq", "\\(dq"}, std::tuple{"de", "\\(Bq", "\\(lq"}}) {
      const std::string quoted_begins = std::string(".RB ") + opening + " \"";
      const std::string quoted_ends = std::string("\" ") + closing;
      const std::string page = std::string("man/") + language + "/" + program.name + ".1";
      SCOPED_TRACE(page);
      int quotations = 0;
      for (const std::string& line : testing_support::lines_of(contents_of(page))) {
        // Every quotation mark of roff or of either language, typed or escaped.
        constexpr std::string_view kQuotationMarks[] = {"\\(dq",  "\\(lq",  "\\(rq",  "\\(Bq",  "\\(bq",
                                                        "\\(Fo",  "\\(Fc",  "\u201e", "\u201c", "\u201d",
                                                        "\u201a", "\u2018", "\u2019", "\u00ab", "\u00bb"};
        if (std::none_of(std::begin(kQuotationMarks), std::end(kQuotationMarks),
                         [&line](std::string_view mark) { return line.find(mark) != std::string::npos; }))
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
