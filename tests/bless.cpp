// bless: writes every copy of a screen that is derived from the programs,
// from the built programs themselves: the golden output of each program
// (tests/golden/<program>.out, its golden input run through a pipe), the
// EXAMPLE section of its English and German man pages and its sample in the
// README (the golden input typed at a terminal, as the manual test renders
// it). The golden input and the session tables are written by hand; bless
// reads the first and leaves the second alone, and no build or test runs it.
// It says which files it changed.
//   bless_tool (the build's target bless runs it)

#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "program_runner.hpp"

namespace {

using testing_support::file_contents;
using testing_support::Lines;

int changed_files = 0;

// Writes text to path, which is there, when it differs from what it holds.
bool write_if_changed(const std::string& path, const std::string& text) {
  if (file_contents(path) == text) return true;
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

// Writes the program's golden output and its pages' examples, and puts its
// sample into the README's text.
bool bless(const testing_support::Program& program, std::string& readme) {
  const std::string name = program.name;
  const testing_support::GoldenSession golden = testing_support::golden_session(name);
  const testing_support::RunResult run = testing_support::run_program(program.path, golden.input);
  if (run.timed_out || run.exit_status != 0 || !run.error_output.empty()) {
    std::fprintf(stderr, "bless: %s did not end its golden session with status 0 and nothing on standard error\n",
                 name.c_str());
    return false;
  }
  const testing_support::TypedScreen typed = testing_support::screen_of_golden_session(program);
  if (!typed.ended || typed.exit_status != 0) {
    std::fprintf(stderr, "bless: %s did not end its golden session at the terminal with status 0\n", name.c_str());
    return false;
  }
  const Lines example = testing_support::shortened(typed.lines);
  readme = testing_support::with_readme_sample(readme, name, example);
  bool written = write_if_changed(std::string(GOLDEN_DIR) + "/" + name + ".out", run.output);
  for (const char* language : {"en", "de"}) {
    const std::string page = std::string(SOURCE_DIR) + "/man/" + language + "/" + name + ".1";
    written = write_if_changed(page, testing_support::with_page_example(file_contents(page), example)) && written;
  }
  return written;
}

}  // namespace

int main() {
  // The copies show x86's NaN of 0 / 0, whose sign bit is set; a processor
  // whose NaN differs would write another screen.
  if (testing_support::nan_of_zero_divided_by_zero() != "-NaN") {
    std::fprintf(stderr, "bless: this processor's NaN of 0 / 0 is not -NaN: bless on x86\n");
    return 1;
  }
  const std::string readme_path = std::string(SOURCE_DIR) + "/README.md";
  std::string readme = file_contents(readme_path);
  bool blessed = true;
  for (const testing_support::Program& program : testing_support::kAllPrograms)
    blessed = bless(program, readme) && blessed;
  blessed = write_if_changed(readme_path, readme) && blessed;
  std::printf("bless: %d file%s changed\n", changed_files, changed_files == 1 ? "" : "s");
  return blessed ? 0 : 1;
}
