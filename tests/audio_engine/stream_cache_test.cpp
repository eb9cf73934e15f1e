/*
 * Runs trim_stream_cache on temporary folders and checks which files survive. The table cases
 * create files of a given size and write time, run the pass and compare the sorted names that
 * remain. The listing tests hand the pass their own ListingStep, which answers a name, an error
 * number for a failed read, or an empty optional at the end, so read failures can be placed
 * exactly.
 */
#include "audio_engine/stream_cache.h"

#include <algorithm>
#include <cerrno>
#include <fstream>

#include <gtest/gtest.h>

#include "case_name.h"
#include "temp_dir.h"

namespace morvanta {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;

constexpr std::uint64_t MiB = 1024 * 1024;

struct CacheFile {
  std::string name;
  std::uint64_t size;
  int written;  // seconds since some start: older files are smaller numbers
  // For a folder the size and time above go unused; the test puts one 200 MiB file inside it
  // instead.
  bool folder = false;
  bool link = false;  // a link to a file of this size outside the folder
};

struct Case {
  const char* name;
  std::vector<CacheFile> files;
  std::vector<std::string> left;  // what the pass leaves, sorted
};
// GoogleTest finds this by its name and prints a failing case through it rather than as raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class StreamCacheKeeper : public ::testing::TestWithParam<Case> {};

TEST_P(StreamCacheKeeper, TrimsOldestFirstDownToTheLowMark) {
  const Case& c = GetParam();
  TempDir dir;
  const fs::path cache = dir.path() / "stream_cache";
  fs::create_directories(cache);
  // The offsets are whole seconds from a point a day back, so the order of age does not depend on
  // how fast the files are created.
  const auto base = fs::file_time_type::clock::now() - std::chrono::hours(24);
  for (const CacheFile& f : c.files) {
    fs::path path = cache / f.name;
    if (f.folder) {
      fs::create_directories(path / "inner");
      std::ofstream(path / "inner" / "big.m4a").close();
      // Larger than the high mark by itself. If the pass counted it, the three 50 MiB files beside
      // it would no longer total exactly 150 MiB and the oldest would go.
      fs::resize_file(path / "inner" / "big.m4a", 200 * MiB);
      continue;
    }
    if (f.link) {
      // The target lies beside the cache folder, so the directory listing below shows the link
      // alone.
      const fs::path target = dir.path() / ("target-" + f.name);
      std::ofstream(target, std::ios::binary).close();
      fs::resize_file(target, f.size);
      fs::create_symlink(target, path);
      continue;
    }
    std::ofstream(path, std::ios::binary).close();
    fs::resize_file(path, f.size);  // sparse: no real bytes written
    fs::last_write_time(path, base + std::chrono::seconds(f.written));
  }
  trim_stream_cache(cache);
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(cache)) left.push_back(entry.path().filename().string());
  // A directory iterator gives names in no set order, so they are sorted before the comparison.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, c.left);
  for (const CacheFile& f : c.files) {
    if (f.link) {
      EXPECT_TRUE(fs::exists(dir.path() / ("target-" + f.name))) << "the pass deleted a link's target";
    }
  }
}

// The pass starts only above 150 MiB and then deletes the oldest until at most 112.5 MiB remain.
// Four files of 50 MiB make 200: without a the total is 150, which is no longer above the high
// mark but still above the low one, so b goes too and 100 remain. With 50 and 112.5 MiB the total
// is 162.5, and deleting a lands exactly on the low mark, where the pass stops. The files of the
// fourth case are listed out of order, so age must decide and not the order of creation.
INSTANTIATE_TEST_SUITE_P(
    Cases, StreamCacheKeeper,
    ::testing::Values(
        Case{"exactly at the high mark of 150 MiB",
             {{"a.m4a", 100 * MiB, 1}, {"b.m4a", 50 * MiB, 2}},
             {"a.m4a", "b.m4a"}},
        Case{"one byte above",
             {{"a.m4a", 100 * MiB, 1}, {"b.m4a", 50 * MiB + 1, 2}},
             {"b.m4a"}},
        Case{"stops exactly at the low mark of 112.5 MiB",
             {{"a.m4a", 50 * MiB, 1}, {"b.m4a", 112 * MiB + MiB / 2, 2}},
             {"b.m4a"}},
        Case{"four of 50 MiB",
             {{"c.m4a", 50 * MiB, 3}, {"a.m4a", 50 * MiB, 1}, {"d.webm", 50 * MiB, 4}, {"b.opus", 50 * MiB, 2}},
             {"c.m4a", "d.webm"}},
        Case{"subfolders are neither counted nor deleted",
             {{"sub", 0, 0, true}, {"a.m4a", 50 * MiB, 1}, {"b.m4a", 50 * MiB, 2}, {"c.m4a", 50 * MiB, 3}},
             {"a.m4a", "b.m4a", "c.m4a", "sub"}},
        Case{"links are neither followed, counted nor deleted",
             {{"link.m4a", 200 * MiB, 0, false, true}, {"a.m4a", 50 * MiB, 1}, {"b.m4a", 50 * MiB, 2}},
             {"a.m4a", "b.m4a", "link.m4a"}},
        Case{"small files stay when the total is low", {{"a.m4a", 100, 1}, {"b.m4a", 9000, 2}},
             {"a.m4a", "b.m4a"}}),
    test_support::CaseName());

TEST(StreamCacheKeeperFolder, MissingFolderEndsThePassQuietly) {
  TempDir dir;
  trim_stream_cache(dir.path() / "not_there");
  // The pass must not create the folder either.
  EXPECT_FALSE(fs::exists(dir.path() / "not_there"));
}

// A listing that answers `steps` in turn (a name, or nullopt for a failed read), then ends.
ListingStep scripted_listing(std::vector<std::optional<std::string>> steps, int& calls) {
  // The steps move into the closure, but the counter is held by reference, so it must outlive the
  // returned listing.
  return [steps = std::move(steps), &calls]() -> tl::expected<std::optional<std::string>, int> {
    const std::size_t at = static_cast<std::size_t>(calls++);
    // The counter also goes up for the call that reports the end, and for any after it.
    if (at >= steps.size()) return std::nullopt;
    if (!steps[at]) return tl::unexpected(EIO);
    return *steps[at];
  };
}

TEST(StreamCacheKeeperListing, AFailedReadIsSkippedAndTheListingGoesOn) {
  TempDir dir;
  const auto base = fs::file_time_type::clock::now() - std::chrono::hours(24);
  int written = 0;
  for (const char* name : {"a.m4a", "b.m4a", "c.m4a", "d.m4a"}) {
    std::ofstream(dir.path() / name).close();
    fs::resize_file(dir.path() / name, 50 * MiB);
    // Incremented before use: a gets second 1 and is the oldest, d gets second 4.
    fs::last_write_time(dir.path() / name, base + std::chrono::seconds(++written));
  }
  std::vector<std::optional<std::string>> steps{"a.m4a"};
  steps.insert(steps.end(), 15, std::nullopt);  // one short of the 16 failures that end a listing
  // The failure after b is the sixteenth in total but the first since a good read. c and d are
  // still found, so the limit applies to failures in a row. Had the listing ended there, only a
  // and b, 100 MiB, would be counted and nothing deleted.
  steps.insert(steps.end(), {"b.m4a", std::nullopt, "c.m4a", "d.m4a"});
  int calls = 0;
  trim_stream_cache(dir.path(), scripted_listing(steps, calls));
  // 200 MiB counted: the two oldest go.
  EXPECT_FALSE(fs::exists(dir.path() / "a.m4a"));
  EXPECT_FALSE(fs::exists(dir.path() / "b.m4a"));
  EXPECT_TRUE(fs::exists(dir.path() / "c.m4a"));
  EXPECT_TRUE(fs::exists(dir.path() / "d.m4a"));
}

TEST(StreamCacheKeeperListing, AReadThatKeepsFailingEndsTheListing) {
  TempDir dir;
  int calls = 0;
  const ListingStep failing = [&calls]() -> tl::expected<std::optional<std::string>, int> {
    ++calls;
    return tl::unexpected(EIO);
  };
  trim_stream_cache(dir.path(), failing);
  // This listing has no end of its own, so without the limit the pass would loop forever.
  EXPECT_EQ(calls, 16);
}

}  // namespace
}  // namespace morvanta
