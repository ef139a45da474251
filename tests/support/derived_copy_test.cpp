// A copy is judged and written in one place: compared, a stale or missing
// copy fails and names the command that rewrites the copies; blessed, it is
// written anew, whole or not at all, and a write that fails names the file
// and leaves it as it was.

#include "derived_copy.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "expectations.hpp"
#include "program_runner.hpp"

namespace {

using testing_support::CopyMode;

// A folder of its own for each test, removed with everything in it.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string name = std::filesystem::temp_directory_path() / "derived-copy-XXXXXX";
    path_ = ::mkdtemp(name.data());
  }
  ~ScratchFolder() { std::filesystem::remove_all(path_); }
  // A second owner of the same path would remove the folder while the first still uses it.
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  // The order of directory entries is unspecified, so a comparison with a list is sound only for a
  // folder of at most one file.
  std::vector<std::string> names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) names.push_back(entry.path().filename());
    return names;
  }

 private:
  std::filesystem::path path_;
};

// The stream is a temporary that is closed at the end of the statement, so the text is in the file
// before the next line of a test reads it.
void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A file that is missing gives no value, while an empty one gives an empty text, so the result
// compares directly with the before and after of a row.
std::optional<std::string> contents(const std::string& path) {
  if (!std::filesystem::exists(path)) return std::nullopt;
  return testing_support::file_contents(path);
}

// Tells a rewritten file from an untouched one even when the text is the same: replace_file makes
// its new file while the old one still exists, so the two cannot share an inode number. A missing
// file gives 0.
ino_t inode_of(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// Blessing writes the x86 NaN of the copies, and refuses elsewhere.
bool can_bless() { return testing_support::nan_of_zero_divided_by_zero() == testing_support::kNanOfTheCopies; }

constexpr const char* kDerived = "what the program shows\n";

struct Row {
  const char* name;
  std::optional<std::string> before;  // the copy's file, or none
  CopyMode mode;
  bool passes;
  // What the file must hold afterwards, or none where it must still be missing.
  std::optional<std::string> after;
  const char* message_holds;  // what a failure says
};

const Row kRows[] = {
    {"a current copy passes", kDerived, CopyMode::kCompare, true, kDerived, ""},
    {"a current copy is not written when blessing", kDerived, CopyMode::kBless, true, kDerived, ""},
    {"a stale copy fails and names the command", "an old screen\n", CopyMode::kCompare, false, "an old screen\n",
     BLESS_COMMAND},
    {"a missing copy fails and names the command", std::nullopt, CopyMode::kCompare, false, std::nullopt,
     "is stale or missing"},
    {"a stale copy is written anew when blessing", "an old screen\n", CopyMode::kBless, true, kDerived, ""},
    {"a missing copy is written when blessing", std::nullopt, CopyMode::kBless, true, kDerived, ""},
};

// GoogleTest finds this by the type of its argument and shows the row's name in a failure instead
// of its raw bytes.
void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

class Copy : public ::testing::TestWithParam<Row> {};

TEST_P(Copy, IsJudgedAndWrittenInOnePlace) {
  const Row& row = GetParam();
  const ScratchFolder folder;
  const std::string path = folder.file("copy.out");
  if (row.before) write(path, *row.before);
  const ino_t before = inode_of(path);
  // A refusal is expected only where is_current gets past its first comparison in bless mode. A
  // row without a file counts as stale here, since an empty optional differs from any text.
  const bool blessing_refused = row.mode == CopyMode::kBless && row.before != kDerived && !can_bless();
  // The mode is passed explicitly, so these rows give the same result whether or not the run
  // itself is blessing.
  const ::testing::AssertionResult result =
      testing_support::is_current({path, row.before.value_or(""), kDerived, [] { return kDerived; }}, row.mode);
  if (blessing_refused) {
    EXPECT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find("bless the copies on x86"), std::string::npos) << result.message();
    // The refusal comes before replace_file is called, so the old text, or the absence of the
    // file, must be unchanged.
    EXPECT_EQ(contents(path), row.before);
    return;
  }
  EXPECT_EQ(static_cast<bool>(result), row.passes) << result.message();
  EXPECT_NE(std::string(result.message()).find(row.message_holds), std::string::npos) << result.message();
  if (!row.passes) {
    EXPECT_NE(std::string(result.message()).find(path), std::string::npos) << result.message();
  }
  EXPECT_EQ(contents(path), row.after);
  // Equal text alone would not show that nothing was written, so the inode is compared as well.
  // Rows with no file before and after have none to compare.
  if (row.before == row.after && row.before) {
    EXPECT_EQ(inode_of(path), before) << "the file was written anew";
  }
  // One name is the copy itself; a missing copy that is only compared leaves the folder empty,
  // hence at most one.
  EXPECT_LE(folder.names().size(), 1U) << "a file was left beside the copy";
}

INSTANTIATE_TEST_SUITE_P(Rows, Copy, ::testing::ValuesIn(kRows), testing_support::NamedByRow());

TEST(ReplaceFile, IntoAFolderThatIsNotThereNamesTheFile) {
  const ScratchFolder folder;
  // The folder in between does not exist, so mkstemp already fails and replace_file returns before
  // it has a file to write or remove.
  const std::string path = folder.file("no-such-folder/copy.out");
  const std::string fault = testing_support::replace_file(path, kDerived);
  EXPECT_NE(fault.find("cannot write " + path), std::string::npos) << fault;
  EXPECT_TRUE(folder.names().empty());
}

// A write that fails after the file opened, as on a full disk: here a
// file-size limit of a few bytes, in a child of its own.
TEST(ReplaceFile, AWriteThatFailsPartWayLeavesTheFileAsItWas) {
  const ScratchFolder folder;
  const std::string path = folder.file("copy.out");
  write(path, "an old screen\n");
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The limit and the ignored signal hold for a whole process, and a lowered hard limit cannot be
  // raised again without privilege, so only a child may set them. With the signal ignored, a write
  // past the limit returns an error instead of ending the child.
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // The new text has 23 bytes: the first write stores 4, and the next one, with 19 left, fails.
    // The failure thus comes after part of the text is already in the file beside the copy.
    constexpr rlim_t kFewBytes = 4;
    const rlimit limit = {kFewBytes, kFewBytes};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const std::string fault = testing_support::replace_file(path, kDerived);
    // The file-size limit does not apply to a pipe, so the whole message reaches the parent.
    const ssize_t written = ::write(report[1], fault.data(), fault.size());
    ::_exit(written == static_cast<ssize_t>(fault.size()) ? 0 : 1);
  }
  ::close(report[1]);
  std::string fault;
  char block[4096];
  // The read returns 0 only once every write end is closed, which is why the parent closes its own
  // before this loop.
  for (ssize_t count = 0; (count = ::read(report[0], block, sizeof block)) > 0;)
    fault.append(block, static_cast<std::size_t>(count));
  ::close(report[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_NE(fault.find("cannot write " + path), std::string::npos) << fault;
  EXPECT_NE(fault.find("left as it was"), std::string::npos) << fault;
  EXPECT_EQ(contents(path), "an old screen\n");
  // The part-written file must have been removed, not merely left unrenamed.
  EXPECT_EQ(folder.names(), std::vector<std::string>{"copy.out"}) << "a file was left beside the copy";
}

TEST(ReplaceFile, KeepsTheModeOfTheFile) {
  const ScratchFolder folder;
  const std::string path = folder.file("copy.out");
  write(path, "an old screen\n");
  // 0640 is neither the 0600 that mkstemp gives nor the 0644 of a new copy, so it can only come
  // from the old file.
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  EXPECT_EQ(testing_support::replace_file(path, kDerived), "");
  struct stat status {};
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640U);
  EXPECT_EQ(contents(path), kDerived);
}

}  // namespace
