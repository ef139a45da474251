// The screens as text and the manual's copies of them: what a terminal shows
// for a program's bytes, a menu written again shortened, and an example
// written between its marks as it is read back.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "screen_text.hpp"

namespace {

using testing_support::Lines;

TEST(ScreenText, ScreenOfATerminal) {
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
TEST(ScreenText, RepeatedRunsAreShortened) {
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

// An example is written back as the copies test reads it, between its
// marks alone: escaped for roff in a page, indented in the README, whatever
// stood between the marks (nothing, or an old copy), and the text around
// them unchanged, an indented block just after them included.
TEST(ScreenText, ExamplesAreWrittenBetweenTheirMarks) {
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

}  // namespace
