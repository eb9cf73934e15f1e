/*
 * Feeds hand-built queue entries to map_queue_item and map_queue_items and checks the tracks and
 * warnings that come out. Small builders make the byline runs, which separators divide into
 * groups: artists first, then an album or a view count depending on whether the entry is a song or
 * a video. Warnings travel beside the tracks, so a value that cannot be parsed never costs the
 * entry itself.
 */
#include "tubelink/models/queue_mapping.h"

#include <gtest/gtest.h>

#include "describe.h"

namespace tubelink {
namespace {

using testing::describe;

LinkedText plain(std::string text) { return LinkedText::plain(std::move(text)); }
// The members are filled by position, so the video type and the 0 are there only to reach the page
// kind at the end.
LinkedText browse(std::string text, std::string id, PageKind kind) {
  return {LinkedText::Kind::BrowseLink, std::move(text), std::move(id), MusicVideoType::MusicVideo, 0, kind};
}
LinkedText artist(std::string text, std::string id) {
  return browse(std::move(text), std::move(id), PageKind::ArtistPage);
}
LinkedText album(std::string text, std::string id) {
  return browse(std::move(text), std::move(id), PageKind::AlbumPage);
}
// The dot with its surrounding spaces divides groups, whereas a plain " & " stays inside a group
// and only joins two artists.
LinkedText sep() { return plain(" • "); }

// A square thumbnail makes the entry a song. A wide one, or none, makes it a video.
const std::vector<Thumbnail> kSquare{{"u", 60, 60}};
const std::vector<Thumbnail> kWide{{"u", 480, 360}};

// The kind sits in the third member, with the fourth left empty. MenuArtistWins includes an
// endpoint with ArtistPage only in the fourth, and that one is passed over.
NavigationEndpoint artist_menu(std::string id) {
  return BrowseEndpoint{std::move(id), "", PageKind::ArtistPage, std::nullopt};
}

// The name becomes the test's suffix in gtest, so it must be unique in the table and made of
// letters and digits.
struct Case {
  const char* name;
  QueueMusicItem item;
  std::string expected;
  std::vector<std::string> warnings;
};

class QueueItemMappingTest : public ::testing::TestWithParam<Case> {};

TEST_P(QueueItemMappingTest, MapsOneEntry) {
  auto mapped = map_queue_item(GetParam().item, LanguageCode::En);
  EXPECT_EQ(describe(mapped.track), GetParam().expected);
  EXPECT_EQ(mapped.warnings, GetParam().warnings);
}

// Three groups: two artists, an album and a duration. Read as a video, the second group is taken
// for views, so "X" gives a warning and no album.
std::vector<LinkedText> full_byline() {
  return {artist("A", "UC_A"), plain(" & "), artist("B", "UC_B"), sep(), album("X", "MPRE_X"), sep(), plain("3:05")};
}

// Durations come from the entry's own length text: "3:05" is 3*60+5 = 185 and "1:02:03" is
// 3600+120+3 = 3723, while "LIVE" leaves the duration empty without a warning. "1.2M views"
// becomes 1200000. Empty groups from leading or doubled separators are skipped. In
// UnlinkedRunPositions the plain run at index 1 is dropped like a joiner, but the one at index 2
// becomes an artist without an id. The first matching menu artist, UC_U, replaces the byline's
// UC_A as artistId but leaves the artist list alone.
INSTANTIATE_TEST_SUITE_P(
    Table, QueueItemMappingTest,
    ::testing::Values(
        Case{"SongWithAlbum",
             {"v", "T", full_byline(), "3:05", kSquare, std::nullopt},
             "v 'T' Song by A(UC_A),B(UC_B) artist=UC_A album=MPRE_X:X dur=185 views=- no=- thumbs=1",
             {}},
        Case{"VideoWithUnparsableViews",
             {"v", "T", full_byline(), std::nullopt, kWide, std::nullopt},
             "v 'T' Video by A(UC_A),B(UC_B) artist=UC_A album=- dur=- views=- no=- thumbs=1",
             {"could not parse numstr `X`"}},
        Case{"VideoViews",
             {"v", "T", {artist("A", "UC_A"), sep(), plain("1.2M views")}, "1:02:03", kWide, std::nullopt},
             "v 'T' Video by A(UC_A) artist=UC_A album=- dur=3723 views=1200000 no=- thumbs=1",
             {}},
        Case{"NoThumbnailIsAVideo",
             {"v", "T", {}, "LIVE", {}, std::nullopt},
             "v 'T' Video by  artist=- album=- dur=- views=- no=- thumbs=0",
             {}},
        Case{"VariousArtists",
             {"v", "T", {plain("Various Artists")}, std::nullopt, kSquare, std::nullopt},
             "v 'T' Song by  various artist=- album=- dur=- views=- no=- thumbs=1",
             {}},
        Case{"UnlinkedArtist",
             {"v", "T", {plain("Unknown Singer")}, std::nullopt, kSquare, std::nullopt},
             "v 'T' Song by Unknown Singer(-) artist=- album=- dur=- views=- no=- thumbs=1",
             {}},
        Case{"UnlinkedRunPositions",
             {"v", "T", {artist("A", "UC_A"), plain("Some Name"), plain("Other")}, std::nullopt, kSquare, std::nullopt},
             "v 'T' Song by A(UC_A),Other(-) artist=UC_A album=- dur=- views=- no=- thumbs=1",
             {}},
        Case{"LeadingAndDoubledSeparators",
             {"v",
              "T",
              {sep(), artist("A", "UC_A"), sep(), sep(), album("B", "MPRE_B")},
              std::nullopt,
              kSquare,
              std::nullopt},
             "v 'T' Song by A(UC_A) artist=UC_A album=MPRE_B:B dur=- views=- no=- thumbs=1",
             {}},
        Case{"SecondGroupWithoutAlbumLink",
             {"v",
              "T",
              {artist("A", "UC_A"), sep(), plain("B"), artist("C", "UC_C")},
              std::nullopt,
              kSquare,
              std::nullopt},
             "v 'T' Song by A(UC_A) artist=UC_A album=- dur=- views=- no=- thumbs=1",
             {}},
        Case{"MenuArtistWins",
             {"v",
              "T",
              {artist("A", "UC_A")},
              std::nullopt,
              kSquare,
              std::vector<NavigationEndpoint>{UrlEndpoint{"x"}, BrowseEndpoint{"MPRE1", "", PageKind::AlbumPage, {}},
                                              BrowseEndpoint{"UC_W", "", std::nullopt, PageKind::ArtistPage},
                                              artist_menu("UC_U"), artist_menu("UC_V")}},
             "v 'T' Song by A(UC_A) artist=UC_U album=- dur=- views=- no=- thumbs=1",
             {}}),
    [](const auto& info) { return info.param.name; });

// An entry of another type yields neither a track nor a warning, and the remaining tracks keep
// their order.
TEST(QueueItemsMappingTest, SkipsOtherEntriesAndCollectsWarningsInOrder) {
  std::vector<QueueEntry> entries;
  entries.push_back(QueueMusicItem{"a", "A", {plain("X"), sep(), plain("lots")}, std::nullopt, kWide, std::nullopt});
  entries.push_back(QueueOther{});
  entries.push_back(QueueMusicItem{"b", "B", {plain("Y"), sep(), plain("many")}, std::nullopt, kWide, std::nullopt});
  // The list starts non-empty to show that the mapper appends to the caller's warnings and does
  // not clear them.
  std::vector<std::string> warnings{"earlier"};
  auto tracks = map_queue_items(std::move(entries), LanguageCode::En, warnings);
  ASSERT_EQ(tracks.size(), 2u);
  EXPECT_EQ(tracks[0].id, "a");
  EXPECT_EQ(tracks[1].id, "b");
  EXPECT_EQ(warnings,
            (std::vector<std::string>{"earlier", "could not parse numstr `lots`", "could not parse numstr `many`"}));
}

}  // namespace
}  // namespace tubelink
