/*
 * Drives a read-only TagLib stream over a ten-byte file through one chain of reads and seeks,
 * where the expected result of a step depends on the position the step before it left. It then
 * covers a write that must leave the file as it was and a path that cannot be opened.
 */
#include "db/file_read_stream.h"

#include <gtest/gtest.h>

#include <fstream>

#include "temp_dir.h"

namespace morvanta {
namespace {

std::string text(const TagLib::ByteVector& block) { return {block.data(), block.size()}; }

TEST(FileReadStream, ReadsFromWhereItWasMovedAndStopsAtTheEnd) {
  test_support::TempDir dir;
  const auto file = dir.path() / "ten";
  // The temporary ofstream closes at the end of this statement, so the bytes are on disk before
  // the stream opens the file.
  std::ofstream(file, std::ios::binary) << "0123456789";
  FileReadStream stream(file.string());
  ASSERT_TRUE(stream.isOpen());
  EXPECT_TRUE(stream.readOnly());
  EXPECT_EQ(stream.length(), 10);

  EXPECT_EQ(text(stream.readBlock(4)), "0123");
  // The first read left the position at 4, so moving 2 on gives 6 and the next two bytes are 67.
  stream.seek(2, TagLib::IOStream::Current);
  EXPECT_EQ(text(stream.readBlock(2)), "67");
  stream.seek(-3, TagLib::IOStream::End);
  EXPECT_EQ(text(stream.readBlock(1'000'000'000)), "789");  // as much as there is, nothing allocated beyond
  EXPECT_EQ(stream.tell(), 10);
  EXPECT_EQ(text(stream.readBlock(5)), "");
  stream.seek(-20, TagLib::IOStream::Current);  // before the start: stays
  EXPECT_EQ(stream.tell(), 10);
  // A position past the end is no error: the read there is empty, and seeking back to 0 makes
  // reads work again.
  stream.seek(20);
  EXPECT_EQ(text(stream.readBlock(1)), "");
  stream.seek(0);
  EXPECT_EQ(text(stream.readBlock(1)), "0");
  stream.writeBlock(TagLib::ByteVector("x", 1));
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "0123456789");

  FileReadStream missing((dir.path() / "none").string());
  EXPECT_FALSE(missing.isOpen());
  EXPECT_EQ(text(missing.readBlock(4)), "");
}

}  // namespace
}  // namespace morvanta
