// The track search and its mapping of service items, against a loopback YouTube Music.
#include <gtest/gtest.h>

#include "music_fake.h"
#include "test_tracks.h"
#include "tubelink/models/music_track.h"
#include "ytmusic/track_search.h"

namespace morvanta {
namespace {

using test_support::MusicFake;
using tubelink::testing::Answer;

const std::string kSearchSeen = std::string(test_support::kSearchPath) + "?prettyPrint=false";

std::vector<std::string> ids(const std::vector<Track>& tracks) {
  std::vector<std::string> out;
  for (const auto& t : tracks) out.push_back(t.id);
  return out;
}

TEST(SearchTracksTest, SendsTheTextAsGivenAndMapsEveryItemInOrder) {
  MusicFake fake;
  fake.rig.site.on(test_support::kSearchPath, Answer{200, test_support::answer_fixture("search_composite.json")});
  auto tracks = search_tracks(fake.music, "  daft punk");
  ASSERT_TRUE(tracks) << tracks.error();

  auto sent = fake.rig.site.seen(kSearchSeen);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NE(sent[0].body.find(R"("query":"  daft punk")"), std::string::npos);
  // Songs, videos and episodes alike, in the service's order.
  EXPECT_EQ(ids(*tracks),
            (std::vector<std::string>{"card1video", "card2video", "song1video", "video1vid", "podcast1vi"}));
  EXPECT_EQ(track_to_json((*tracks)[0]),
            R"({"id":"card1video","title":"Get Lucky","artist":"Daft Punk","album":"Random Access Memories",)"
            R"("durationMs":369000,"coverUrl":"https://lh3.googleusercontent.com/card=w544-h544-l90-rj",)"
            R"("source":"ytmusic","qualityTier":"HIGH","codec":"AAC","sampleRate":44100,"bitDepth":null,)"
            R"("bitrateKbps":140,"localPath":null,"isDownloaded":false,"isLiked":false})");
  EXPECT_EQ((*tracks)[4].album, "Single");
}

TEST(SearchTracksTest, AnswerWithoutTrackItemsIsAnEmptyList) {
  MusicFake fake;
  fake.rig.site.on(test_support::kSearchPath,
                   Answer{200, R"({"contents":{"tabbedSearchResultsRenderer":{"tabs":[{"tabRenderer":{"content":)"
                               R"({"sectionListRenderer":{"contents":[]}}}}]}}})"});
  auto tracks = search_tracks(fake.music, "nothing");
  ASSERT_TRUE(tracks) << tracks.error();
  EXPECT_TRUE(tracks->empty());
}

struct SearchFailureCase {
  const char* name;
  Answer answer;
  const char* error;
};

void PrintTo(const SearchFailureCase& c, std::ostream* os) { *os << c.name; }

class SearchFailureTest : public ::testing::TestWithParam<SearchFailureCase> {};

TEST_P(SearchFailureTest, PrefixesTheLibraryDisplay) {
  MusicFake fake;
  fake.rig.site.on(test_support::kSearchPath, GetParam().answer);
  auto tracks = search_tracks(fake.music, "x");
  ASSERT_FALSE(tracks);
  EXPECT_EQ(tracks.error(), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SearchFailureTest,
    ::testing::Values(
        SearchFailureCase{"no_tab", Answer{200, R"({"contents":{"tabbedSearchResultsRenderer":{"tabs":[]}}})"},
                          "YTMusic search failed: extraction error: invalid data from YT: no tab"},
        SearchFailureCase{"bad_request", Answer{400, R"({"error":{"message":"Request contains an invalid argument."}})"},
                          "YTMusic search failed: extraction error: bad request (Request contains an invalid argument.)"},
        SearchFailureCase{"forbidden", Answer{403, "{}"}, "YTMusic search failed: http status code: 403 message: "}),
    [](const auto& info) { return std::string(info.param.name); });

tubelink::MusicTrack item(std::vector<std::string> artists, std::vector<std::string> thumbnails) {
  tubelink::MusicTrack t;
  t.id = "vid";
  t.name = "Name";
  for (auto& a : artists) t.artists.push_back({a, std::nullopt});
  for (auto& url : thumbnails) t.thumbnails.push_back({url, 60, 60});
  return t;
}

struct MappingCase {
  const char* name;
  tubelink::MusicTrack item;
  const char* artist;
  const char* album;
  std::uint64_t durationMs;
  const char* cover;
};

MappingCase with_album(MappingCase c, std::string album) {
  c.item.album = tubelink::AlbumRef{"MPRE1", std::move(album)};
  return c;
}

MappingCase with_duration(MappingCase c, std::uint32_t seconds) {
  c.item.duration = seconds;
  return c;
}

void PrintTo(const MappingCase& c, std::ostream* os) { *os << c.name; }

class TrackFromItemTest : public ::testing::TestWithParam<MappingCase> {};

TEST_P(TrackFromItemTest, MapsArtistAlbumDurationAndCover) {
  const MappingCase& c = GetParam();
  Track t = track_from_item(c.item);
  EXPECT_EQ(t.artist, c.artist);
  EXPECT_EQ(t.album, c.album);
  EXPECT_EQ(t.durationMs, c.durationMs);
  EXPECT_EQ(t.coverUrl, c.cover);
  EXPECT_EQ(t.id, "vid");
  EXPECT_EQ(t.title, "Name");
  EXPECT_EQ(t.source, "ytmusic");
  EXPECT_EQ(t.qualityTier, "HIGH");
  EXPECT_EQ(t.codec, "AAC");
  EXPECT_EQ(t.sampleRate, 44100u);
  EXPECT_EQ(t.bitDepth, std::nullopt);
  EXPECT_EQ(t.bitrateKbps, 140u);
  EXPECT_EQ(t.localPath, std::nullopt);
  EXPECT_FALSE(t.isDownloaded);
  EXPECT_FALSE(t.isLiked);
}

INSTANTIATE_TEST_SUITE_P(
    Items, TrackFromItemTest,
    ::testing::Values(
        with_duration(with_album(MappingCase{"two_artists", item({"A", "B"}, {"https://x/a=w60-h60", "https://x/b=w120"}),
                                             "A, B", "Album", 215000, "https://x/b=w544-h544-l90-rj"},
                                 "Album"),
                      215),
        MappingCase{"no_artist_no_album", item({}, {"https://x/plain.jpg"}), "Unknown Artist", "Single", 0,
                    "https://x/plain.jpg"},
        with_album(MappingCase{"empty_album_name", item({"A"}, {}), "A", "", 0, ""}, ""),
        MappingCase{"cut_at_first_w", item({"A"}, {"https://x/c=w60=w90-rj"}), "A", "Single", 0,
                    "https://x/c=w544-h544-l90-rj"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TrackFromItemTest, VideoAndSongWithTheSameFieldsMapAlike) {
  auto song = item({"A"}, {"https://x/a=w60"});
  auto video = song;
  video.trackType = tubelink::TrackType::Video;
  video.viewCount = 1000;
  video.byVariousArtists = true;
  EXPECT_EQ(track_from_item(song), track_from_item(video));
}

TEST(MergeStoredRowsTest, TakesLibraryStateButKeepsServiceFields) {
  MusicFake fake;
  Track downloaded = test_support::service_track("song1video");
  downloaded.title = "Stored title";
  downloaded.localPath = "/music/song1video.m4a";
  downloaded.isDownloaded = true;
  ASSERT_TRUE(fake.db->upsert_track(downloaded));
  Track liked = test_support::service_track("card2video");
  liked.isLiked = true;
  ASSERT_TRUE(fake.db->upsert_track(liked));

  fake.rig.site.on(test_support::kSearchPath, Answer{200, test_support::answer_fixture("search_composite.json")});
  auto tracks = search_tracks(fake.music, "daft punk");
  ASSERT_TRUE(tracks) << tracks.error();
  auto service = *tracks;
  merge_stored_rows(*fake.db, *tracks);

  Track expected_downloaded = service[2];
  expected_downloaded.localPath = "/music/song1video.m4a";
  expected_downloaded.isDownloaded = true;
  EXPECT_EQ((*tracks)[2], expected_downloaded);
  Track expected_liked = service[1];
  expected_liked.isLiked = true;
  EXPECT_EQ((*tracks)[1], expected_liked);
  EXPECT_EQ((*tracks)[0], service[0]);
  // The merge only reads.
  EXPECT_EQ((*fake.db->get_track_by_id("song1video"))->title, "Stored title");
  EXPECT_FALSE(*fake.db->get_track_by_id("card1video"));
}

}  // namespace
}  // namespace morvanta
