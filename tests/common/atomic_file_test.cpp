/*
 * Checks AtomicFile and write_file_atomically by the content, the mode and the names they leave in
 * a temporary folder. A file is created under a temporary name, written, and then given its final
 * name by a commit; an object destroyed without one removes its temporary file. The functions in
 * place of ::link fail with a chosen errno, so the commit meets file systems that refuse hard
 * links without needing one.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <iterator>

#include "common/atomic_file.h"
#include "fixture_text.h"
#include "temp_dir.h"

using namespace morvanta;
using morvanta::test_support::read_file;
using morvanta::test_support::TempDir;

namespace {

mode_t mode_of(const std::filesystem::path& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  // Keeps the permission, setuid, setgid and sticky bits and drops the file type, so the result
  // compares directly with a mode such as 0600.
  return info.st_mode & 07777;
}

std::vector<std::string> names_in(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Keeps the contract of ::link, -1 with the reason in errno, because the commit chooses its next
// step from errno.
int link_refused(const char*, const char*) {
  errno = EPERM;  // what FAT and exFAT answer
  return -1;
}

int link_not_supported(const char*, const char*) {
  errno = EOPNOTSUPP;
  return -1;
}

// Unlike the two errors above, this one does not lead to another way of creating the file: the
// commit must fail.
int link_denied(const char*, const char*) {
  errno = EACCES;
  return -1;
}

// Maps 0 to report.json and 2 to report_2.json. The folder is copied into the closure, which may
// outlive the argument.
AtomicFile::NameFor numbered(const std::filesystem::path& dir) {
  return [dir](std::uint32_t n) { return dir / (n == 0 ? "report.json" : "report_" + std::to_string(n) + ".json"); };
}

}  // namespace

TEST(AtomicFile, ReplacesTheTargetWholeWithTheModeGiven) {
  TempDir dir;
  auto target = dir.path() / "cache.json";
  std::ofstream(target) << "old";
  // From the second round on the target has the mode of the round before, so a replacement that
  // kept the old mode would fail here.
  for (mode_t mode : {0600, 0644, 0755}) {
    ASSERT_TRUE(write_file_atomically(target, "new text", mode)) << mode;
    EXPECT_EQ(read_file(target), "new text");
    EXPECT_EQ(mode_of(target), mode);
  }
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"cache.json"});
}

TEST(AtomicFile, LeavesNoTemporaryFileBehindOnAnyFailure) {
  TempDir dir;
  // No folder to write in.
  EXPECT_FALSE(write_file_atomically(dir.path() / "missing" / "file", "x", 0600));
  // The rename fails: the target is a folder that holds something.
  std::filesystem::create_directories(dir.path() / "busy" / "inside");
  auto refused = write_file_atomically(dir.path() / "busy", "x", 0600);
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().find("cannot replace"), std::string::npos) << refused.error();
  // Given up before the commit.
  {
    auto file = AtomicFile::create(dir.path() / "abandoned", 0600);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->write("half"));
    // The file exists only as long as its object. The enclosing block ends that life before the
    // folder is listed.
    EXPECT_TRUE(std::filesystem::exists(file->temporary_path()));
  }
  // Neither the missing folder nor the abandoned name was created, and no temporary file is left
  // beside the busy folder.
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"busy"});
}

TEST(AtomicFile, NewFileTakesTheFirstFreeNameAndNeverReplacesOne) {
  using LinkStep = AtomicFile::LinkStep;
  // The real link and both refusals must give the same result. The casts give the list one element
  // type.
  for (LinkStep link : {LinkStep(::link), LinkStep(link_refused), LinkStep(link_not_supported)}) {
    TempDir dir;
    std::ofstream(dir.path() / "report.json") << "first";
    std::ofstream(dir.path() / "report_1.json") << "second";
    auto file = AtomicFile::create(dir.path() / "report.json", 0600);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->write("third"));
    // The numbers 0 and 1 give names already taken, so 2 is the first that can succeed.
    auto name = file->commit_as_new(numbered(dir.path()), link);
    ASSERT_TRUE(name) << name.error();
    EXPECT_EQ(name->filename(), "report_2.json");
    EXPECT_EQ(read_file(*name), "third");
    EXPECT_EQ(mode_of(*name), 0600u);
    EXPECT_EQ(read_file(dir.path() / "report.json"), "first");
    EXPECT_EQ(read_file(dir.path() / "report_1.json"), "second");
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"report.json", "report_1.json", "report_2.json"}));
  }
}

TEST(AtomicFile, NewFileReportsAnotherLinkErrorAndRemovesTheTemporaryFile) {
  TempDir dir;
  {
    auto file = AtomicFile::create(dir.path() / "report.json", 0600);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->write("text"));
    auto name = file->commit_as_new(numbered(dir.path()), link_denied);
    ASSERT_FALSE(name);
    EXPECT_NE(name.error().find("cannot create"), std::string::npos) << name.error();
  }
  // Listed after the block, since the temporary file goes when its object is destroyed.
  EXPECT_TRUE(names_in(dir.path()).empty());
}
