// Every copy of a screen that is derived from the programs is what the built
// programs show: the golden output of each program is what it writes for its
// golden input through a pipe, and the example of its pages and its sample in
// the README are what a terminal of 80 columns shows when that input is typed
// at it, typed input (in bold in the pages) and empty lines included, a menu written again
// shortened to its first line, "..." and its last. The power's tables are
// what their generator writes. Run by the bless target, these tests write
// each stale copy anew. They read and write the project's source tree, or
// the one that the bless test names (testing_support::source_tree()).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <stdexcept>
#include <string>

#include "arithmetic/power_tables_source.hpp"
#include "derived_copy.hpp"
#include "expectations.hpp"

namespace {

using testing_support::Lines;
using testing_support::Program;

std::string shown_or_nothing(const std::string& path) {
  try {
    return testing_support::with_this_processors_nan(testing_support::file_contents(path));
  } catch (const std::runtime_error&) {
    return "";
  }
}

class Copies : public ::testing::TestWithParam<Program> {};

TEST_P(Copies, GoldenOutputIsWhatTheProgramWrites) {
  const Program& program = GetParam();
  const testing_support::RunResult run =
      testing_support::run_program(program.path, testing_support::golden_input(program.name));
  ASSERT_FALSE(run.timed_out);
  ASSERT_EQ(run.exit_status, 0);
  ASSERT_EQ(run.error_output, "");
  const std::string path = testing_support::golden_output_path(program.name);
  EXPECT_TRUE(testing_support::is_current({path, shown_or_nothing(path), run.output, [&run] { return run.output; }}));
}

// A page's example stands between its marks, in English and in German. Not
// every program needs a sample in the README; one that is there must be
// true, and marks that stand there must be whole.
TEST_P(Copies, ExamplesShowTheScreenOfTheGoldenSession) {
  const Program& program = GetParam();
  const testing_support::TypedScreen typed =
      testing_support::screen_of_typed_session(program.path, testing_support::golden_input(program.name));
  ASSERT_EQ(typed.fault, "");
  const Lines example = testing_support::shortened(typed.lines);
  ASSERT_FALSE(example.empty());
  const std::string source = testing_support::source_tree();
  for (const char* language : {"en", "de"}) {
    const std::string path = source + "/man/" + language + "/" + program.name + ".1";
    const std::string page = testing_support::file_contents(path);
    const std::string fault = testing_support::page_marks_fault(page);
    if (!fault.empty()) {
      ADD_FAILURE() << path << " " << fault << "; it is left as it was";
      continue;
    }
    EXPECT_TRUE(testing_support::is_current(
        {path, testing_support::with_this_processors_nan(testing_support::joined(testing_support::page_example(page))),
         testing_support::joined(example), [&] { return testing_support::with_page_example(page, example); }}));
  }
  const std::string path = source + "/README.md";
  const std::string readme = testing_support::file_contents(path);
  const std::string fault = testing_support::readme_marks_fault(readme, program.name);
  ASSERT_EQ(fault, "") << path << " " << fault << "; it is left as it was";
  if (!testing_support::has_readme_sample(readme, program.name)) return;
  // A README shows no bold: the sample without the marks of what was typed.
  Lines plain;
  for (const std::string& line : example) plain.push_back(testing_support::without_typed_marks(line));
  const std::string shown = testing_support::with_this_processors_nan(
      testing_support::joined(testing_support::readme_sample(readme, program.name)));
  EXPECT_TRUE(testing_support::is_current({path, shown, testing_support::joined(plain), [&] {
                                             return testing_support::with_readme_sample(readme, program.name, example);
                                           }}));
}

INSTANTIATE_TEST_SUITE_P(Programs, Copies, ::testing::ValuesIn(testing_support::kAllPrograms),
                         testing_support::NamedByRow());

// The power's tables are what their generator writes, on every target.
TEST(Copies, PowerTablesAreTheGeneratorsOutput) {
  const std::string path = testing_support::source_tree() + "/arithmetic/power_tables.hpp";
  std::string tables = arithmetic::detail::power_tables_source();
  std::string shown;
  try {
    shown = testing_support::file_contents(path);
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(testing_support::is_current({path, shown, tables, [&tables] { return tables; }}));
}

// A program left out of the build's list would lose every test that runs
// all programs: its golden session shows it.
TEST(GoldenSessions, EachBelongsToAProgramOfTheList) {
  for (const auto& entry : std::filesystem::directory_iterator(testing_support::source_tree() + "/tests/golden")) {
    if (entry.path().extension() != ".in") continue;
    const std::string name = entry.path().stem().string();
    const bool listed = std::any_of(std::begin(testing_support::kAllPrograms), std::end(testing_support::kAllPrograms),
                                    [&name](const Program& program) { return program.name == name; });
    EXPECT_TRUE(listed) << "tests/golden/" << name << ".in has no program in the build's list";
  }
}

}  // namespace
