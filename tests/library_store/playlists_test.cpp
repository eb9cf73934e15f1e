/*
 * Checks playlist storage against a real database: creation, JSON text, track positions, covers,
 * listing, renaming and deletion. The fixture writes through the library functions and reads back
 * in two ways, with direct SQL for what is stored and with get_playlists for what callers receive.
 * The gap between these two views matters, since a listed cover may be worked out from the tracks
 * while the stored column stays empty. Table-driven cases replay short sequences of adds and
 * removes on a fresh playlist. The last tests break part of the store with a trigger or a dropped
 * table and check what still works.
 */
#include "db/playlists.h"

#include <regex>
#include <string>
#include <vector>

#include "test_support.h"

namespace morvanta {
namespace {

using testing::DatabaseTest;
using testing::make_track;

class PlaylistsTest : public DatabaseTest {
 protected:
  Playlist create(const std::string& name = "Mix") {
    auto p = insert_playlist(*db_, name, "");
    EXPECT_TRUE(p) << p.error();
    return *p;
  }
  // A failed ASSERT here returns from add only; the calling test carries on with its next
  // statement.
  void add(const std::string& playlist_id, const Track& track) {
    auto r = add_track_to_playlist(*db_, playlist_id, track);
    ASSERT_TRUE(r) << r.error();
  }
  // track id -> position, in position order
  std::vector<std::pair<std::string, std::int64_t>> positions(const std::string& playlist_id) {
    // Reads the table itself, so the actual numbers and their gaps show. It also works for an id
    // that has no row in playlists, which the ghost check below relies on.
    auto rows = db_->lock()->query(
        "SELECT track_id, position FROM playlist_tracks WHERE playlist_id = ?1 ORDER BY position",
        {sql::param(playlist_id)},
        [](sql::Statement& s) { return std::pair{*s.column_text(0), *s.column_int(1)}; });
    EXPECT_TRUE(rows);
    return *rows;
  }
  // Gives the cover_url column as stored, not the coverUrl of the list answer, which can be filled
  // from the mosaic when the column is empty.
  std::string stored_cover(const std::string& playlist_id) {
    auto rows = db_->lock()->query("SELECT cover_url FROM playlists WHERE id = ?1", {sql::param(playlist_id)},
                                   [](sql::Statement& s) { return *s.column_text(0); });
    EXPECT_TRUE(rows && rows->size() == 1);
    return rows->front();
  }
  // Goes through get_playlists, so counts, mosaic and cover are those a caller sees. An id that is
  // not listed is a test failure and yields an empty Playlist.
  Playlist listed(const std::string& playlist_id) {
    auto all = get_playlists(*db_);
    EXPECT_TRUE(all) << all.error();
    for (auto& p : *all)
      if (p.id == playlist_id) return p;
    ADD_FAILURE() << "playlist not listed";
    return {};
  }
};

TEST_F(PlaylistsTest, NewPlaylistIsEmptyWithVersion4Id) {
  Playlist p = create("Road trip");
  EXPECT_TRUE(std::regex_match(p.id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
  // The time must be written with the offset +00:00, not Z; fractional seconds are optional.
  EXPECT_TRUE(std::regex_match(p.createdAt, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d+)?\+00:00)")));
  EXPECT_EQ(p.coverUrl, "");
  EXPECT_TRUE(p.mosaicCovers.empty());
  EXPECT_EQ(p.trackCount, 0u);
  EXPECT_EQ(listed(p.id), p);
}

TEST_F(PlaylistsTest, JsonKeepsKeyOrderAndEscapes) {
  // The whole text is compared, so key order, the absence of spaces and the escaped quotes in the
  // name all count.
  Playlist p{"id-1", "A \"B\"", "", "c", {"m1", "m2"}, 2, "2026-01-02T03:04:05+00:00"};
  EXPECT_EQ(playlist_to_json(p),
            R"({"id":"id-1","name":"A \"B\"","description":"","coverUrl":"c","mosaicCovers":["m1","m2"],)"
            R"("trackCount":2,"createdAt":"2026-01-02T03:04:05+00:00"})");
  EXPECT_EQ(playlists_to_json({}), "[]");
  Playlist empty{"x", "n", "d", "", {}, 0, "t"};
  EXPECT_EQ(playlists_to_json({empty, empty}),
            "[" + playlist_to_json(empty) + "," + playlist_to_json(empty) + "]");
}

struct PositionCase {
  const char* name;
  std::vector<std::string> steps;  // "+id" adds, "-id" removes
  std::vector<std::pair<std::string, std::int64_t>> expected;
};
// GoogleTest finds PrintTo by argument lookup and prints the case name in failures instead of the
// raw bytes of the struct.
void PrintTo(const PositionCase& c, std::ostream* os) { *os << c.name; }

// PlaylistsTest is already a test fixture, so only the parameter interface is added here.
class PlaylistPositions : public PlaylistsTest, public ::testing::WithParamInterface<PositionCase> {};

// A new track gets the highest position still present plus one. After a, b, c with b removed, 1
// and 3 remain and d gets 4. After a, b with b removed, only 1 remains and c gets 2. Adding a
// member again leaves its position alone, and removing an unknown track succeeds without effect.
TEST_P(PlaylistPositions, FollowTheHighestPositionAndKeepGaps) {
  Playlist p = create();
  for (const std::string& step : GetParam().steps) {
    std::string id = step.substr(1);
    if (step[0] == '+')
      add(p.id, make_track(id));
    else
      ASSERT_TRUE(remove_from_playlist(*db_, p.id, id));
  }
  EXPECT_EQ(positions(p.id), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlaylistPositions,
    ::testing::Values(
        PositionCase{"three_in_order", {"+a", "+b", "+c"}, {{"a", 1}, {"b", 2}, {"c", 3}}},
        PositionCase{"gap_stays", {"+a", "+b", "+c", "-b", "+d"}, {{"a", 1}, {"c", 3}, {"d", 4}}},
        PositionCase{"member_again_keeps_place", {"+a", "+b", "+a"}, {{"a", 1}, {"b", 2}}},
        PositionCase{"removed_last_reused", {"+a", "+b", "-b", "+c"}, {{"a", 1}, {"c", 2}}},
        PositionCase{"readded_goes_last", {"+a", "+b", "-a", "+a"}, {{"b", 2}, {"a", 3}}},
        PositionCase{"remove_unknown", {"+a", "-zz"}, {{"a", 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct CoverCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> adds;  // track id, its cover
  std::string expected_cover;
};
void PrintTo(const CoverCase& c, std::ostream* os) { *os << c.name; }

class PlaylistCover : public PlaylistsTest, public ::testing::WithParamInterface<CoverCase> {};

// The first non-empty cover offered is stored and later ones don't replace it: "", "B", "C" gives
// "B". Adding a present member again still counts as an offer, so a with "" and then a with "A2"
// stores "A2".
TEST_P(PlaylistCover, IsTheFirstCoverOffered) {
  Playlist p = create();
  for (const auto& [id, cover] : GetParam().adds) add(p.id, make_track(id, cover));
  EXPECT_EQ(stored_cover(p.id), GetParam().expected_cover);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlaylistCover,
    ::testing::Values(CoverCase{"none", {{"a", ""}}, ""},
                      CoverCase{"empty_then_cover", {{"a", ""}, {"b", "B"}, {"c", "C"}}, "B"},
                      CoverCase{"first_wins", {{"a", "A"}, {"b", "B"}}, "A"},
                      CoverCase{"member_again_with_cover", {{"a", ""}, {"a", "A2"}}, "A2"}),
    [](const auto& info) { return std::string(info.param.name); });

// The stored cover doesn't depend on its track staying in the playlist, while the mosaic is built
// from current tracks and so becomes empty.
TEST_F(PlaylistsTest, RemovingTheCoverTrackKeepsTheCover) {
  Playlist p = create();
  add(p.id, make_track("a", "A"));
  ASSERT_TRUE(remove_from_playlist(*db_, p.id, "a"));
  EXPECT_EQ(stored_cover(p.id), "A");
  EXPECT_EQ(listed(p.id).coverUrl, "A");
  EXPECT_TRUE(listed(p.id).mosaicCovers.empty());
}

struct MosaicCase {
  const char* name;
  std::vector<std::string> covers;  // of the playlist's tracks, in position order
  std::vector<std::string> expected;
};
void PrintTo(const MosaicCase& c, std::ostream* os) { *os << c.name; }

class PlaylistMosaic : public PlaylistsTest, public ::testing::WithParamInterface<MosaicCase> {};

TEST_P(PlaylistMosaic, FollowsTrackOrder) {
  // The later adds repeat the same ids and covers, so they change playlist order but not the
  // library's data.
  const auto& covers = GetParam().covers;
  // Stored in the library in reverse first, so table order cannot stand in for playlist order.
  for (std::size_t i = covers.size(); i-- > 0;)
    ASSERT_TRUE(db_->upsert_track(make_track("t" + std::to_string(i), covers[i])));
  Playlist p = create();
  for (std::size_t i = 0; i < covers.size(); ++i) add(p.id, make_track("t" + std::to_string(i), covers[i]));
  Playlist got = listed(p.id);
  // The mosaic holds up to four distinct non-empty covers, placed by first appearance. For b, a,
  // b, c, a, d, e the repeats are passed over, b, a, c, d fill the four places and e is left out.
  EXPECT_EQ(got.mosaicCovers, GetParam().expected);
  // The count covers all tracks, including those whose cover is empty or repeated.
  EXPECT_EQ(got.trackCount, covers.size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlaylistMosaic,
    ::testing::Values(MosaicCase{"one_shared_cover", {"x", "x", "x"}, {"x"}},
                      MosaicCase{"six_covers_give_four", {"f", "e", "d", "c", "b", "a"}, {"f", "e", "d", "c"}},
                      MosaicCase{"repeats_placed_by_first_track", {"b", "a", "b", "c", "a", "d", "e"}, {"b", "a", "c", "d"}},
                      MosaicCase{"empty_covers_skipped", {"", "z", "", "y"}, {"z", "y"}},
                      MosaicCase{"no_covers", {"", ""}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlaylistsTest, ListAnswerTakesFirstMosaicCoverWhenNoneStored) {
  Playlist p = create();
  add(p.id, make_track("a"));
  add(p.id, make_track("b"));
  // Both tracks joined without a cover, so nothing was stored on the playlist. b learns its cover
  // before a, so an answer of "A" must come from playlist order, not from the order of updates.
  ASSERT_TRUE(db_->upsert_track(make_track("b", "B")));  // cover learnt later
  ASSERT_TRUE(db_->upsert_track(make_track("a", "A")));
  Playlist got = listed(p.id);
  EXPECT_EQ(got.coverUrl, "A");
  EXPECT_EQ(got.mosaicCovers, (std::vector<std::string>{"A", "B"}));
  // Listing fills coverUrl in its answer only; it doesn't write the cover back.
  EXPECT_EQ(stored_cover(p.id), "");
}

TEST_F(PlaylistsTest, ListIsNewestFirstWithCounts) {
  // Written by SQL to fix the creation times, and in neither ascending nor descending order, so
  // insertion order can't pass for newest first.
  exec("INSERT INTO playlists (id, name, description, cover_url, created_at) VALUES "
       "('old', 'Old', '', '', '2026-01-01T00:00:00+00:00'), "
       "('new', 'New', 'd', '', '2026-03-01T00:00:00+00:00'), "
       "('mid', 'Mid', '', '', '2026-02-01T00:00:00+00:00')");
  add("mid", make_track("a"));
  add("mid", make_track("b"));
  add("ghost", make_track("c"));  // no playlist row: stored, never listed
  auto all = get_playlists(*db_);
  ASSERT_TRUE(all) << all.error();
  std::vector<std::pair<std::string, std::uint64_t>> got;
  for (auto& p : *all) got.emplace_back(p.id, p.trackCount);
  EXPECT_EQ(got, (std::vector<std::pair<std::string, std::uint64_t>>{{"new", 0}, {"mid", 2}, {"old", 0}}));
  // Adding to an unknown playlist still puts the track in the library as well as in
  // playlist_tracks.
  EXPECT_TRUE(db_->get_track_by_id("c").value().has_value());
  EXPECT_EQ(positions("ghost").size(), 1u);
}

TEST_F(PlaylistsTest, TracksComeInPositionOrderAsStored) {
  Playlist p = create();
  Track liked = make_track("b");
  add(p.id, make_track("c"));
  add(p.id, liked);
  add(p.id, make_track("a"));
  // The like is set after the track was added, so isLiked can be true only if the answer reads the
  // current library row. The add order c, b, a also differs from id order.
  exec("UPDATE tracks SET is_liked = 1 WHERE id = 'b'");
  auto tracks = get_playlist_tracks(*db_, p.id);
  ASSERT_TRUE(tracks) << tracks.error();
  ASSERT_EQ(tracks->size(), 3u);
  EXPECT_EQ((*tracks)[0].id, "c");
  EXPECT_EQ((*tracks)[1].id, "b");
  EXPECT_TRUE((*tracks)[1].isLiked);
  EXPECT_EQ((*tracks)[2].id, "a");
  // An unknown playlist gives an empty list, not an error, just like a known playlist without
  // tracks.
  EXPECT_EQ(get_playlist_tracks(*db_, "unknown").value().size(), 0u);
  EXPECT_EQ(get_playlist_tracks(*db_, create("empty").id).value().size(), 0u);
}

TEST_F(PlaylistsTest, RenameAndDeleteChangeOnlyTheirPlaylist) {
  Playlist keep = create("Keep");
  Playlist gone = create("Gone");
  // Track a is in both playlists, so deleting one must leave the other's entry and count
  // untouched.
  add(keep.id, make_track("a"));
  add(gone.id, make_track("a"));
  add(gone.id, make_track("b"));
  ASSERT_TRUE(rename_playlist(*db_, keep.id, "Kept"));
  // Renaming or deleting an unknown id succeeds and changes nothing.
  ASSERT_TRUE(rename_playlist(*db_, "unknown", "X"));
  ASSERT_TRUE(delete_playlist(*db_, gone.id));
  ASSERT_TRUE(delete_playlist(*db_, "unknown"));
  auto all = get_playlists(*db_).value();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].name, "Kept");
  EXPECT_EQ(all[0].trackCount, 1u);
  EXPECT_TRUE(positions(gone.id).empty());
  EXPECT_TRUE(db_->get_track_by_id("b").value().has_value());  // the library keeps the track
}

TEST_F(PlaylistsTest, AFailedCoverUpdateKeepsTheTrackAndIsLogged) {
  Playlist p = create();
  // The trigger aborts updates of cover_url only, so the track's own insert goes through and the
  // cover step alone fails.
  exec("CREATE TRIGGER no_cover BEFORE UPDATE OF cover_url ON playlists BEGIN SELECT RAISE(ABORT, 'cover refused'); END");
  ::testing::internal::CaptureStderr();
  add(p.id, make_track("a", "A"));
  // All captured stderr is compared, so the warning must be the only output of this add.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "morvanta warning [db] playlist cover not set: cover refused\n");
  EXPECT_EQ(positions(p.id).size(), 1u);
  EXPECT_EQ(stored_cover(p.id), "");
}

TEST_F(PlaylistsTest, MosaicFailureLeavesTheListWithoutCovers) {
  Playlist p = create();
  add(p.id, make_track("a", "A"));
  // Only the mosaic needs this table: the count and the stored cover still arrive. A missing
  // playlist_tracks, by contrast, makes get_playlists fail as a whole.
  exec("DROP TABLE tracks");
  Playlist got = listed(p.id);
  EXPECT_TRUE(got.mosaicCovers.empty());
  EXPECT_EQ(got.coverUrl, "A");
  EXPECT_EQ(got.trackCount, 1u);
}

}  // namespace
}  // namespace morvanta
