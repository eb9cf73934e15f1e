/*
 * Runs the library queries against a real database file that the fixture creates in a temporary
 * directory for each test. Tests fill it through store, which gives tracks rising added_at times,
 * and through play, which adds rows to the play history. They then compare the ids a query
 * returns, in order, with the expected list.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "db/library_queries.h"
#include "temp_dir.h"
#include "test_tracks.h"

using namespace morvanta;
using morvanta::test_support::TempDir;

namespace {

// Comparing id lists checks which tracks came back and in what order in one step.
std::vector<std::string> ids(const std::vector<Track>& tracks) {
  std::vector<std::string> out;
  for (const auto& t : tracks) out.push_back(t.id);
  return out;
}

class LibraryQueries : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = *Database::open(dir_.path() / "morvanta.db");
  }
  // Stores tracks in order; added_at rises with each one.
  void store(std::vector<Track> tracks) {
    for (auto& t : tracks) {
      ASSERT_TRUE(db_->upsert_track(t));
      char addedAt[48];
      // Padding to three digits makes the texts sort in storing order: the first track gets .001
      // and the tenth .010. Past 999 the number would grow a digit, and .1000 sorts before .999.
      std::snprintf(addedAt, sizeof addedAt, "2026-01-01T00:00:00.%03d+00:00", ++stored_);
      auto conn = db_->lock();
      ASSERT_TRUE(conn->execute("UPDATE tracks SET added_at = ?2 WHERE id = ?1",
                                {sql::param(t.id), sql::param(std::string(addedAt))}));
    }
  }
  // Runs on through the whole test, so a second call to store continues after the times of the
  // first.
  int stored_ = 0;
  void play(const std::string& id) {
    auto conn = db_->lock();
    // The rows all carry the same played_at, so a test that expects the latest play first relies
    // on the order of insertion. The id need not belong to a stored track.
    ASSERT_TRUE(conn->execute(
        "INSERT INTO play_history (track_id, title, artist, album, cover_url, quality_tier, duration_ms, "
        "played_at, year, month, hour) VALUES (?1, 't', 'a', 'b', '', 'HIGH', 1, '2026-01-01T00:00:00+01:00', "
        "2026, 1, 0)",
        {sql::param(id)}));
  }

  // Declared before db_, so the fixture lets go of the database before the directory object is
  // destroyed.
  TempDir dir_;
  std::shared_ptr<Database> db_;
};

}  // namespace

TEST_F(LibraryQueries, ViewsByFilterNewestFirst) {
  Track liked = test_support::service_track("liked");
  liked.isLiked = true;
  Track downloaded = test_support::service_track("downloaded");
  downloaded.isDownloaded = true;
  Track local = test_support::local_track("local", "LOSSLESS");
  local.isDownloaded = false;  // a scanned file counts as downloaded whatever its flag
  Track hires = test_support::local_track("hires", "HI-RES");
  Track plain = test_support::service_track("plain");
  store({liked, downloaded, local, hires, plain});

  struct Case {
    const char* filter;
    std::vector<std::string> expected;
  };
  // Storing began with liked and ended with plain, so newest first is the storing order reversed.
  std::vector<std::string> all{"plain", "hires", "local", "downloaded", "liked"};
  // Filter names match exactly: Liked with a capital gives the whole library, just as an empty or
  // unknown name does. The lossless filter takes in the HI-RES tier too.
  for (const Case& c : std::vector<Case>{
           {"liked", {"liked"}},
           {"downloaded", {"hires", "local", "downloaded"}},
           {"lossless", {"hires", "local"}},
           {"Liked", all},
           {"", all},
           {"anything", all},
       }) {
    auto tracks = get_library_tracks(*db_, c.filter);
    ASSERT_TRUE(tracks) << tracks.error();
    EXPECT_EQ(ids(*tracks), c.expected) << "filter " << c.filter;
  }
}

TEST_F(LibraryQueries, EmptyLibraryAnswersEmptyLists) {
  for (const char* filter : {"liked", "downloaded", "lossless", ""}) EXPECT_TRUE(get_library_tracks(*db_, filter)->empty());
  EXPECT_TRUE(get_recently_played(*db_, 8)->empty());
}

TEST_F(LibraryQueries, RecentlyPlayedListsDistinctTracksByLatestPlay) {
  store({test_support::service_track("a"), test_support::service_track("b"), test_support::service_track("c")});
  // Listed from the oldest play to the newest. The four plays of a make one entry, which leads
  // because a was also played last; gone has no stored track and drops out; c was played after b.
  for (const char* id : {"a", "a", "a", "b", "gone", "c", "a"}) play(id);
  EXPECT_EQ(ids(*get_recently_played(*db_, 10)), (std::vector<std::string>{"a", "c", "b"}));
  EXPECT_EQ(ids(*get_recently_played(*db_, 2)), (std::vector<std::string>{"a", "c"}));
  EXPECT_TRUE(get_recently_played(*db_, 0)->empty());
  // This limit does not fit SQLite's signed 64-bit integers, yet all three tracks must still come
  // back.
  EXPECT_EQ(get_recently_played(*db_, UINT64_MAX)->size(), 3u);
}

TEST_F(LibraryQueries, ToggleLikeStoresTheTrackAndSetsTheFlag) {
  Track t = test_support::service_track("new");
  t.isLiked = true;  // the incoming flag does not decide
  // The track is not in the database yet, so the call has to insert it as well as set the flag
  // from its last argument.
  ASSERT_TRUE(toggle_like_track(*db_, t, false));
  auto stored = **db_->get_track_by_id("new");
  EXPECT_FALSE(stored.isLiked);

  t.isLiked = false;
  ASSERT_TRUE(toggle_like_track(*db_, t, true));
  EXPECT_TRUE((**db_->get_track_by_id("new")).isLiked);
  EXPECT_EQ(ids(*get_library_tracks(*db_, "liked")), (std::vector<std::string>{"new"}));
}
