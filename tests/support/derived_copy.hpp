#pragma once
// The copies of the screens that are derived from the built programs: the
// golden output of each program, the example of each page and the README's
// samples. The test that compares a copy is the one judge of whether it is
// stale, and when the tests are run to bless the copies (the build's target
// bless sets the variable below), the same test writes the copy anew.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

namespace testing_support {

// The tests bless the copies where BLESS_VARIABLE is set to anything but
// empty, as the bless target sets it.
enum class CopyMode { kCompare, kBless };
CopyMode copy_mode_of_this_run();

// Writes text beside path and renames it over path, so that a write that
// fails part-way leaves the file as it was. Empty on success, else why, in
// a sentence that names the file.
std::string replace_file(const std::string& path, std::string_view text);

struct DerivedCopy {
  std::string path;
  // What the copy shows now, its NaNs as this processor writes them, and
  // what the programs show on this processor.
  std::string shown;
  std::string derived;
  // The file with the copy written anew, for the bless.
  std::function<std::string()> rewritten;
};

// The copy is current; blessing, it is written anew where it is not. A
// stale copy is named with the command that rewrites the copies.
::testing::AssertionResult is_current(const DerivedCopy& copy, CopyMode mode = copy_mode_of_this_run());

}  // namespace testing_support
