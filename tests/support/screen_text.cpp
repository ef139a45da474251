// Screens as text, and the manual's copies of them in the man pages and the
// README.

#include "screen_text.hpp"

#include <algorithm>
#include <cstddef>

namespace testing_support {

namespace {

// Turns the bytes written to a terminal into lines of text, and stores such lines in a man page or
// README between two marks and reads them back. Screen lines carry the typed parts between two
// control characters, which become bold font changes in a page and are dropped for the README.
// Page and README functions alike split the text with lines_of, look for the marks with
// between_marks, and swap the lines in between through replaced. Nothing is kept between calls.
// Reader and writer must agree on the format: unescaped undoes escaped, and readme_sample expects
// the frame that with_readme_sample writes.
constexpr std::size_t kTabStop = 8;
constexpr std::string_view kReadmeIndent = "    ";

// Bold and regular in the example's typewriter font.
constexpr std::string_view kBold = "\\f(CB";
constexpr std::string_view kRegular = "\\f(CR";

// A line of a no-fill block as roff reads it back: "-" as \- (a hyphen, not
// a minus), "\" as \e, \& in front of a line that would start a request,
// and what was typed in bold.
std::string escaped(const std::string& line) {
  std::string text;
  if (line.starts_with('.') || line.starts_with('\'')) text += "\\&";
  for (const char c : line) {
    if (c == '-') {
      text += "\\-";
    } else if (c == '\\') {
      text += "\\e";
    } else if (c == kTypedBegins) {
      text += kBold;
    } else if (c == kTypedEnds) {
      text += kRegular;
    } else {
      text += c;
    }
  }
  return text;
}

// Goes from left to right and consumes an escape whole, so its result is not read again as the
// start of another: the typed text "\-" is stored as "\e\-" and comes back as "\-". Escapes not
// listed here are copied as they stand.
std::string unescaped(const std::string& line) {
  std::string text;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char next = i + 1 < line.size() ? line[i + 1] : '\0';
    const std::string_view rest = std::string_view(line).substr(i);
    if (rest.starts_with(kBold) || rest.starts_with(kRegular)) {
      text += rest.starts_with(kBold) ? kTypedBegins : kTypedEnds;
      // Both font escapes are five characters long, so one step serves for either; the loop's own
      // ++i passes the last character. A font name of another length would need its own step.
      i += kBold.size() - 1;
    } else if (line[i] == '\\' && next == '&') {
      ++i;
    } else if (line[i] == '\\' && (next == '-' || next == 'e')) {
      text += next == '-' ? '-' : '\\';
      ++i;
    } else {
      text += line[i];
    }
  }
  return text;
}

// Where a block of lines stands in a text's lines: [begin, end); not found
// where either mark is missing or stands more than once, and then, unless
// neither stands there, what is wrong.
struct Span {
  std::size_t begin = 0;
  std::size_t end = 0;
  bool found = false;
  std::string fault;
};

// The lines between two marks, each a line of its own: [begin, end) after
// the line begin_mark and before the line end_mark.
Span between_marks(const Lines& text, std::string_view begin_mark, std::string_view end_mark) {
  const auto begins = std::count(text.begin(), text.end(), begin_mark);
  const auto ends = std::count(text.begin(), text.end(), end_mark);
  // Neither mark is no fault here, only not found; page_marks_fault, which needs the marks, words
  // that case itself.
  if (begins == 0 && ends == 0) return {};
  const auto begin = std::find(text.begin(), text.end(), begin_mark);
  const auto end = std::find(text.begin(), text.end(), end_mark);
  // The counts are tested first, so past this check both iterators point at real lines.
  if (begins != 1 || ends != 1 || end < begin) {
    const auto times = [](std::ptrdiff_t count) {
      return count == 1 ? std::string("once") : std::to_string(count) + " times";
    };
    Span span;
    span.fault = "has the line \"" + std::string(begin_mark) + "\" " + times(begins) + " and the line \"" +
                 std::string(end_mark) + "\" " + times(ends) + ", where it needs each once, the second after the first";
    return span;
  }
  // With the marks at indexes 2 and 5 the span is [3, 5); with marks at 2 and 3 it is [3, 3),
  // which is empty but found, so a first example can be written there.
  return {static_cast<std::size_t>(begin - text.begin()) + 1, static_cast<std::size_t>(end - text.begin()), true, ""};
}

Span example_span(const Lines& page) { return between_marks(page, kPageExampleBegins, kPageExampleEnds); }

// The marks are temporary strings that last until between_marks returns; the Span keeps no view of
// them, since its fault is a string of its own.
Span sample_span(const Lines& readme, std::string_view program) {
  return between_marks(readme, readme_sample_begins(program), readme_sample_ends(program));
}

std::string sample_command(std::string_view program) {
  return std::string(kReadmeIndent) + "$ " + std::string(program);
}

// The marks lie just outside the span and so survive. A text whose last line had no line end gains
// one from joined.
std::string replaced(const Lines& text, const Span& span, const Lines& block) {
  Lines result(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(span.begin));
  result.insert(result.end(), block.begin(), block.end());
  result.insert(result.end(), text.begin() + static_cast<std::ptrdiff_t>(span.end), text.end());
  return joined(result);
}

// The length of the longest run at `at` of non-empty lines that stands
// whole before `at` as well.
std::size_t repeated_run(const Lines& screen, std::size_t at) {
  std::size_t longest = 0;
  for (std::size_t earlier = 0; earlier < at; ++earlier) {
    std::size_t length = 0;
    // The earlier copy must end before `at`, so it cannot overlap the run: in "abcde" three times
    // over, one letter a line, the run at index 5 is 5 long, not 10.
    while (earlier + length < at && at + length < screen.size() && !screen[at + length].empty() &&
           screen[earlier + length] == screen[at + length])
      ++length;
    longest = std::max(longest, length);
  }
  return longest;
}

}  // namespace

Lines screen_lines(std::string_view bytes, std::size_t width) { return screen_lines(bytes, width, {}); }

// Plays the bytes onto a grid, with typed_cells kept in step with lines, cell for cell, then trims
// and marks the lines. The width must be at least 1, as width - 1 is unsigned.
Lines screen_lines(std::string_view bytes, std::size_t width, const std::vector<ByteSpan>& typed) {
  Lines lines(1);
  std::vector<std::vector<bool>> typed_cells(1);
  std::size_t column = 0;  // width: the line is full, the next character wraps
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    const char c = bytes[at];
    if (c == '\r') {
      column = 0;
    } else if (c == '\n') {
      // A line feed keeps the column; the carriage return is what goes back to the start.
      lines.emplace_back();
      typed_cells.emplace_back();
    } else if (c == '\t') {
      // A tab moves the column and writes nothing; skipped cells are filled with spaces once a
      // character follows. It stops at the last column: at width 10, column 2 goes to 8, then to
      // 9, and stays there.
      column = std::min((column / kTabStop + 1) * kTabStop, width - 1);
    } else {
      // Wrapping waits for the next character, so a line of exactly the width followed by CR LF
      // leaves no empty line behind it.
      if (column == width) {
        lines.emplace_back();
        typed_cells.emplace_back();
        column = 0;
      }
      std::string& line = lines.back();
      std::vector<bool>& cells = typed_cells.back();
      if (line.size() <= column) {
        line.resize(column + 1, ' ');
        cells.resize(column + 1, false);
      }
      // Spans count bytes of the input, not columns, hence `at`. A character that overwrites
      // another also replaces its typed state.
      cells[column] = std::any_of(typed.begin(), typed.end(),
                                  [at](const ByteSpan& span) { return span.begin <= at && at < span.end; });
      line[column++] = c;
    }
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string& line = lines[i];
    // For a line of spaces alone the search gives npos, and npos + 1 is 0, so the whole line goes.
    // Trimming comes before marking, since a closing mark would shield the spaces before it.
    line.erase(line.find_last_not_of(' ') + 1);
    std::string marked;
    bool in_typed = false;
    for (std::size_t cell = 0; cell < line.size(); ++cell) {
      const bool is_typed = typed_cells[i][cell];
      if (is_typed != in_typed) marked += is_typed ? kTypedBegins : kTypedEnds;
      in_typed = is_typed;
      marked += line[cell];
    }
    // Typed text that reaches the line's end is closed here and opened again on the next line, so
    // the marks pair up within a line.
    if (in_typed) marked += kTypedEnds;
    line = marked;
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

std::string without_typed_marks(std::string_view line) {
  std::string text;
  for (const char c : line) {
    if (c != kTypedBegins && c != kTypedEnds) text += c;
  }
  return text;
}

Lines shortened(const Lines& screen) {
  Lines shown;
  for (std::size_t at = 0; at < screen.size();) {
    // Compares with the full screen, not with what is shown, so a copy already shortened still
    // serves as the model for a later one.
    const std::size_t run = repeated_run(screen, at);
    if (run >= kShortestShortenedRun) {
      shown.push_back(screen[at]);
      shown.emplace_back(kLinesLeftOut);
      shown.push_back(screen[at + run - 1]);
      at += run;
    } else {
      // Moves on by one line only, as a long enough run may start at the next.
      shown.push_back(screen[at++]);
    }
  }
  return shown;
}

bool has_page_example(std::string_view page) { return example_span(lines_of(page)).found; }

std::string page_marks_fault(std::string_view page) {
  const Span span = example_span(lines_of(page));
  if (span.found) return "";
  if (!span.fault.empty()) return span.fault;
  return "has no line \"" + std::string(kPageExampleBegins) + "\" with a line \"" + std::string(kPageExampleEnds) +
         "\" after it, between which its example goes";
}

Lines page_example(std::string_view page) {
  const Lines lines = lines_of(page);
  const Span span = example_span(lines);
  Lines example;
  // A span that was not found is [0, 0), so the example is then empty.
  for (std::size_t i = span.begin; i < span.end; ++i) example.push_back(unescaped(lines[i]));
  return example;
}

std::string with_page_example(std::string_view page, const Lines& example) {
  const Lines lines = lines_of(page);
  const Span span = example_span(lines);
  // Returns the page itself rather than its lines joined, so even a missing last line end stays as
  // it was.
  if (!span.found) return std::string(page);
  Lines block;
  for (const std::string& line : example) block.push_back(escaped(line));
  return replaced(lines, span, block);
}

bool has_readme_sample(std::string_view readme, std::string_view program) {
  return sample_span(lines_of(readme), program).found;
}

std::string readme_marks_fault(std::string_view readme, std::string_view program) {
  return sample_span(lines_of(readme), program).fault;
}

Lines readme_sample(std::string_view readme, std::string_view program) {
  const Lines lines = lines_of(readme);
  const Span span = sample_span(lines, program);
  // An empty line, the command, the sample, an empty line: as bless writes it.
  const std::string command = sample_command(program);
  // The length is tested first and keeps the indexes in range; it also turns away a span that was
  // not found. Three lines are the least: empty, command, empty, which gives an empty sample.
  const bool as_written = span.end >= span.begin + 3 && lines[span.begin].empty() && lines[span.begin + 1] == command &&
                          lines[span.end - 1].empty();
  if (!as_written) return {};
  Lines sample;
  // Starts after the command and stops before the closing empty line. The cut is limited to the
  // line's length because empty lines are written without indentation and substr throws past the
  // end.
  for (std::size_t i = span.begin + 2; i + 1 < span.end; ++i)
    sample.push_back(lines[i].substr(std::min(lines[i].size(), kReadmeIndent.size())));
  return sample;
}

std::string with_readme_sample(std::string_view readme, std::string_view program, const Lines& sample) {
  const Lines lines = lines_of(readme);
  const Span span = sample_span(lines, program);
  if (!span.found) return std::string(readme);
  Lines block = {"", sample_command(program)};
  for (const std::string& marked : sample) {
    const std::string line = without_typed_marks(marked);
    // Tested after the marks are gone, so a line without text gets no trailing spaces.
    block.push_back(line.empty() ? line : std::string(kReadmeIndent) + line);
  }
  block.emplace_back();
  return replaced(lines, span, block);
}

std::string readme_sample_begins(std::string_view program) {
  // The program's name is part of the mark, so samples of several programs can stand in one
  // README.
  return "<!-- bless: sample of " + std::string(program) + " -->";
}

std::string readme_sample_ends(std::string_view program) {
  return "<!-- bless: end of sample of " + std::string(program) + " -->";
}

Lines lines_of(std::string_view text) {
  Lines lines;
  for (std::size_t start = 0; start < text.size();) {
    // A last line without a line end counts as a line, while a final line end adds none: "a\n\nb"
    // gives "a", "", "b", and "a\n" gives just "a".
    const std::size_t end = std::min(text.find('\n', start), text.size());
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string joined(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace testing_support
