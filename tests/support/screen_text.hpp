#pragma once
// The screens of the programs as text, and the copies of them that the
// manual shows: the EXAMPLES section of a man page and a sample session in
// the README, each between its two marks. No I/O: the copies test reads
// these copies and writes them anew by the same functions.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

using Lines = std::vector<std::string>;

// The width of the terminal that the examples show.
inline constexpr std::size_t kExampleWidth = 80;

// What a terminal of the given width shows for bytes written to it: the
// lines, tabs expanded to stops every eight columns, a line longer than the
// width continued on the next, trailing spaces and trailing empty lines left
// out.
Lines screen_lines(std::string_view bytes, std::size_t width);
// The same, with what the user typed, the bytes of the given spans of
// bytes, between kTypedBegins and kTypedEnds: characters that no program
// writes, which a page shows as bold and a README leaves out.
struct ByteSpan {
  std::size_t begin;
  std::size_t end;
};
inline constexpr char kTypedBegins = '\x01';
inline constexpr char kTypedEnds = '\x02';
Lines screen_lines(std::string_view bytes, std::size_t width, const std::vector<ByteSpan>& typed);
// A line without the marks of what was typed.
std::string without_typed_marks(std::string_view line);

// A screen as the manual shows it: a run of lines that repeats lines shown
// before (a menu written again), none of them empty and at least
// kShortestShortenedRun long, stands as its first line, "..." and its last.
inline constexpr std::size_t kShortestShortenedRun = 5;
inline constexpr std::string_view kLinesLeftOut = "...";
Lines shortened(const Lines& screen);

// The marks of a page's example: roff comments, which man does not show,
// each a line of its own, in the page's no-fill block.
inline constexpr std::string_view kPageExampleBegins = ".\\\" bless: example of the golden session typed at a terminal";
inline constexpr std::string_view kPageExampleEnds = ".\\\" bless: end of example";
// Whether the page has both marks, each once, the end after the beginning.
bool has_page_example(std::string_view page);
// What is wrong with a page's marks, in words that end a sentence naming the
// page; empty when it has each mark once, the end after the beginning.
std::string page_marks_fault(std::string_view page);
// The example of a man page: the lines between its marks, with the escapes
// that a no-fill block needs undone, the bold of what was typed as the
// marks above. Empty when the page has none.
Lines page_example(std::string_view page);
// The page with the lines between the marks replaced by example, escaped,
// what was typed in bold; unchanged without the marks.
std::string with_page_example(std::string_view page, const Lines& example);

// The README's sample session of a program: between two HTML comments,
// which do not show, an empty line, the command "    $ <program>", the
// sample indented, an empty line. The sample without its indentation; empty
// when the README has none.
Lines readme_sample(std::string_view readme, std::string_view program);
// Whether the README has the marks of the program's sample.
bool has_readme_sample(std::string_view readme, std::string_view program);
// What is wrong with the marks of the program's sample, as for a page; empty
// when they stand as they should, or neither stands there, since a program
// needs no sample in the README.
std::string readme_marks_fault(std::string_view readme, std::string_view program);
std::string readme_sample_begins(std::string_view program);
std::string readme_sample_ends(std::string_view program);
// The README with the lines between the marks written anew from sample,
// without the marks of what was typed; unchanged without the marks.
std::string with_readme_sample(std::string_view readme, std::string_view program, const Lines& sample);

// The lines of a text, each without its line end.
Lines lines_of(std::string_view text);
// The lines, each with a line end.
std::string joined(const Lines& lines);

}  // namespace testing_support
