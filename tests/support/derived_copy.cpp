// Comparing and rewriting the copies derived from the programs.

#include "derived_copy.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "program_runner.hpp"
#include "screen_text.hpp"

namespace testing_support {

namespace {

// Where two texts part, line by line.
std::string first_difference(const std::string& shown, const std::string& derived) {
  // Both texts are cut into lines so that the message can point at one line instead of printing
  // two whole screens.
  const Lines copy = lines_of(shown);
  const Lines program = lines_of(derived);
  std::size_t line = 0;
  while (line < copy.size() && line < program.size() && copy[line] == program[line]) ++line;
  const auto quoted = [](const Lines& lines, std::size_t at) {
    return at < lines.size() ? ::testing::PrintToString(lines[at]) : std::string("nothing");
  };
  return "at line " + std::to_string(line + 1) + " the copy has " + quoted(copy, line) + ", the program shows " +
         quoted(program, line);
}

}  // namespace

// A variable that is set but empty counts as unset, so the run only compares.
CopyMode copy_mode_of_this_run() {
  const char* const bless = std::getenv(BLESS_VARIABLE);
  return bless != nullptr && *bless != '\0' ? CopyMode::kBless : CopyMode::kCompare;
}

std::string replace_file(const std::string& path, std::string_view text) {
  const std::string fault = "cannot write " + path + ": ";
  // The new file lies in the folder of path because rename works only within one file system.
  // mkstemp writes the name it chose over the six X's, so the string must be modifiable, and
  // beside names the real file from then on.
  std::string beside = path + ".bless-XXXXXX";
  const int fd = ::mkstemp(beside.data());
  if (fd < 0) return fault + std::strerror(errno);
  std::string why;
  // A write may take fewer bytes than asked, so the loop goes on from the count written so far,
  // and the first reason put into why ends it.
  for (std::size_t written = 0; written < text.size() && why.empty();) {
    const ssize_t count = ::write(fd, text.data() + written, text.size() - written);
    // An interrupted write stored nothing, so the same bytes are tried again.
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      // A count of 0 sets no errno, so a full disk is named as the reason; without one the loop
      // would not end.
      why = std::strerror(count < 0 ? errno : ENOSPC);
    } else {
      written += static_cast<std::size_t>(count);
    }
  }
  // The new file keeps the old one's mode; one that is new is readable by all.
  struct stat old {};
  // mkstemp creates its file as 0600, so without this step each rewrite would take the file from
  // its other readers. The mask drops the file type from st_mode, which fchmod does not take.
  const mode_t mode = ::stat(path.c_str(), &old) == 0 ? old.st_mode & 07777 : 0644;
  if (why.empty() && ::fchmod(fd, mode) != 0) why = std::strerror(errno);
  // The descriptor is closed after a failure too, but an error here never replaces an earlier
  // reason. It comes before the rename because some file systems report a failed write only on
  // close.
  if (::close(fd) != 0 && why.empty()) why = std::strerror(errno);
  if (why.empty() && std::rename(beside.c_str(), path.c_str()) != 0) why = std::strerror(errno);
  if (why.empty()) return "";
  ::unlink(beside.c_str());
  return fault + why + "; it is left as it was";
}

::testing::AssertionResult is_current(const DerivedCopy& copy, CopyMode mode) {
  // This comes before the look at the mode, so a current copy passes on any processor and is not
  // written when blessing.
  if (copy.shown == copy.derived) return ::testing::AssertionSuccess();
  if (mode == CopyMode::kCompare) {
    return ::testing::AssertionFailure()
           << copy.path
           << " is stale or missing; where what it is derived from is right, bless the copies: " << BLESS_COMMAND
           << "\n"
           << first_difference(copy.shown, copy.derived);
  }
  // The copies show x86's NaN of 0 / 0, whose sign bit is set.
  if (nan_of_zero_divided_by_zero() != kNanOfTheCopies)
    return ::testing::AssertionFailure() << copy.path << " is stale, but this processor's NaN of 0 / 0 is not "
                                         << kNanOfTheCopies << ": bless the copies on x86";
  const std::string fault = replace_file(copy.path, copy.rewritten());
  if (!fault.empty()) return ::testing::AssertionFailure() << fault;
  std::printf("bless: wrote %s\n", copy.path.c_str());
  return ::testing::AssertionSuccess();
}

}  // namespace testing_support
