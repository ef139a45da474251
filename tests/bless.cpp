// bless: writes every copy of a screen that is derived from the programs,
// from the built programs themselves, into a source folder: the golden
// output of each program (tests/golden/<program>.out, its golden input run
// through a pipe), the example of its English and German man pages and its
// sample in the README (the golden input typed at a terminal, as the manual
// test renders it), each between its marks. A copy that is missing, or
// emptied, is written as one that is stale. The golden input and the session
// tables are written by hand; bless reads the first and leaves the second
// alone, touches nothing outside the marks, and no build or test of the
// checkout runs it. It names each file it changed. It fails, naming the
// file, where it cannot read or write one, or where a copy's marks are
// missing, doubled or out of order; such a file is left as it was.
//   bless_tool <source folder> (the build's target bless gives it the checkout)

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "program_runner.hpp"

namespace {

using testing_support::file_contents;
using testing_support::Lines;

int changed_files = 0;

// Writes text to path when it differs from what the file holds, or the file
// is not there.
bool write_if_changed(const std::string& path, const std::string& text) {
  try {
    if (file_contents(path) == text) return true;
  } catch (const std::runtime_error&) {
    // Not there, or not readable: written anew, if it can be.
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  if (!file.flush()) {
    std::fprintf(stderr, "bless: cannot write %s\n", path.c_str());
    return false;
  }
  std::printf("bless: wrote %s\n", path.c_str());
  ++changed_files;
  return true;
}

bool fail(const std::string& why) {
  std::fprintf(stderr, "bless: %s\n", why.c_str());
  return false;
}

// Writes the program's golden output and its pages' examples, and puts its
// sample into the README's text. A page whose marks are wrong is left as it
// was, and so is every copy of a program that fails its golden session.
bool bless(const std::string& source, const testing_support::Program& program, std::string& readme) {
  const std::string name = program.name;
  const std::string golden_dir = source + "/tests/golden";
  const std::string input = testing_support::golden_input(name, golden_dir);
  const testing_support::RunResult run = testing_support::run_program(program.path, input);
  if (run.timed_out || run.exit_status != 0 || !run.error_output.empty())
    return fail(name + " did not end its golden session with status 0 and nothing on standard error");
  const testing_support::TypedScreen typed = testing_support::screen_of_typed_session(program, input);
  if (!typed.ended || typed.exit_status != 0)
    return fail(name + " did not end its golden session at the terminal with status 0");
  const Lines example = testing_support::shortened(typed.lines);
  readme = testing_support::with_readme_sample(readme, name, example);
  bool written = write_if_changed(golden_dir + "/" + name + ".out", run.output);
  for (const char* language : {"en", "de"}) {
    std::string page = source;
    page.append("/man/").append(language).append("/").append(name).append(".1");
    const std::string text = file_contents(page);
    const std::string fault = testing_support::page_marks_fault(text);
    if (!fault.empty()) {
      written = fail(std::string(page).append(" ").append(fault).append("; it is left as it was"));
      continue;
    }
    written = write_if_changed(page, testing_support::with_page_example(text, example)) && written;
  }
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bless_tool <source folder>\n");
    return 2;
  }
  const std::string source = argv[1];
  // The copies show x86's NaN of 0 / 0, whose sign bit is set; a processor
  // whose NaN differs would write another screen.
  if (testing_support::nan_of_zero_divided_by_zero() != "-NaN") {
    std::fprintf(stderr, "bless: this processor's NaN of 0 / 0 is not -NaN: bless on x86\n");
    return 1;
  }
  const std::string readme_path = source + "/README.md";
  std::string readme;
  try {
    readme = file_contents(readme_path);
  } catch (const std::runtime_error& error) {
    fail(error.what());
    return 1;
  }
  bool blessed = true;
  bool readme_marked = true;
  for (const testing_support::Program& program : testing_support::kAllPrograms) {
    const std::string fault = testing_support::readme_marks_fault(readme, program.name);
    if (!fault.empty())
      readme_marked = fail(std::string(readme_path).append(" ").append(fault).append("; it is left as it was"));
    // A program's missing file stops that program alone.
    try {
      blessed = bless(source, program, readme) && blessed;
    } catch (const std::runtime_error& error) {
      blessed = fail(error.what());
    }
  }
  if (readme_marked) {
    blessed = write_if_changed(readme_path, readme) && blessed;
  } else {
    blessed = false;
  }
  std::printf("bless: %d file%s changed\n", changed_files, changed_files == 1 ? "" : "s");
  return blessed ? 0 : 1;
}
