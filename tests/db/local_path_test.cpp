#include "db/local_path.h"

#include <gtest/gtest.h>

namespace morvanta {
namespace {

TEST(LocalPath, StoredFormGivesBackTheExactBytes) {
  // Once a path needs escaping, its spaces and percent signs are escaped too, while slashes stay:
  // "a b%" followed by byte FF becomes a%20b%25%FF.
  const struct {
    std::string path;
    std::string stored;
  } cases[] = {
      {"/music/Song.flac", "/music/Song.flac"},
      {"/music/caf\xc3\xa9 100%.flac", "/music/caf\xc3\xa9 100%.flac"},  // UTF-8 stays as it is
      {"/music/x\xfe.flac", "file:///music/x%FE.flac"},
      {"/m/a b%\xff/c.flac", "file:///m/a%20b%25%FF/c.flac"},
      {"file://x.flac", "file://file%3A//x.flac"},  // begins like an address
      {"rel/\x80.ogg", "file://rel/%80.ogg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(local_path_text(c.path), c.stored);
    EXPECT_EQ(local_path_file(c.stored), c.path);
  }
}

TEST(LocalPath, PathsStoredBeforeArePlainPaths) {
  EXPECT_EQ(local_path_file("/music/a%20b.flac"), "/music/a%20b.flac");
  EXPECT_EQ(local_path_file("/music/\xef\xbf\xbd.flac"), "/music/\xef\xbf\xbd.flac");
  EXPECT_EQ(local_path_file("file:///m/bad%zz%4"), "/m/bad%zz%4");  // a stray escape is kept as text
}

}  // namespace
}  // namespace morvanta
