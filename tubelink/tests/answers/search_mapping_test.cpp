/*
 * Turns hand-built JSON for music shelf entries into tracks, pages, warnings or nothing, and
 * compares the outcome as text. Small builders paste the JSON together, the reader makes an item
 * of it, and the mapper collects items, warnings and a continuation token, which are flattened
 * into one line for a table of expected strings. Further tests map a shelf with broken and
 * repeated entries, add up spoken durations to seconds, and turn navigation endpoints into page
 * references. The mapper is the shared state: what it holds before a call stays ahead of what the
 * call adds.
 */
#include "tubelink/models/search_mapping.h"

#include <gtest/gtest.h>

#include "describe.h"
#include "tubelink/models/page_ref.h"

namespace tubelink {
namespace {

using testing::describe;
using testing::parse_or_die;

// JSON builders for the rows and tiles of a shelf.
std::string run(const std::string& text) { return R"({"text": ")" + text + R"("})"; }
// A text run that carries its own link. The arguments are pasted in without JSON escaping, so a
// quote or backslash in them would make the text unparsable.
std::string browse_run(const std::string& text, const std::string& id, const std::string& page_type) {
  return R"({"text": ")" + text + R"(", "navigationEndpoint": {"browseEndpoint": {"browseId": ")" + id +
         R"(", "browseEndpointContextSupportedConfigs": {"browseEndpointContextMusicConfig": {"pageType": ")" +
         page_type + R"("}}}}})";
}
std::string artist(const std::string& text, const std::string& id) {
  return browse_run(text, id, "MUSIC_PAGE_TYPE_ARTIST");
}
std::string album(const std::string& text, const std::string& id) {
  return browse_run(text, id, "MUSIC_PAGE_TYPE_ALBUM");
}
// Splits a run list into groups. In a stacked row "Song • A • Alb • 3:45" makes four groups, and
// once the type label is dropped the remaining three are artist, album and duration.
const std::string kSep = run(" • ");
// The comma goes in front of an item only when something is already written, so one item gets no
// comma and an empty list still gives a valid empty array.
std::string runs(std::initializer_list<std::string> items) {
  std::string out;
  for (const auto& i : items) out += (out.empty() ? "" : ", ") + i;
  return R"({"runs": [)" + out + "]}";
}
std::string col(std::initializer_list<std::string> items) {
  return R"({"musicResponsiveListItemFlexColumnRenderer": {"text": )" + runs(items) + "}}";
}
// An empty playlist leaves the member out altogether instead of sending an empty id. The
// difference matters because the playlist id can change the result: with "RDQMx" the row maps to
// no item, although its video type is that of an audio track.
std::string watch(const std::string& id, const std::string& type, const std::string& playlist = "") {
  return R"({"watchEndpoint": {"videoId": ")" + id + R"(")" +
         (playlist.empty() ? "" : R"(, "playlistId": ")" + playlist + R"(")") +
         R"(, "watchEndpointMusicSupportedConfigs": {"watchEndpointMusicConfig": {"musicVideoType": ")" + type +
         R"("}}}})";
}
// The same link as in browse_run, but standing alone as the endpoint of a whole row or tile. For
// an episode page the id "MPEDabcdefghijk" becomes "abcdefghijk", as 11 characters follow the
// prefix; with only 10 after it the id is kept whole.
std::string browse(const std::string& id, const std::string& page_type) {
  return R"({"browseEndpoint": {"browseId": ")" + id +
         R"(", "browseEndpointContextSupportedConfigs": {"browseEndpointContextMusicConfig": {"pageType": ")" +
         page_type + R"("}}}})";
}
// The members text is raw JSON placed after flexColumns. Callers join several members with ", "
// themselves and leave off the leading comma, which is added here only if there is something to
// add.
std::string row(std::initializer_list<std::string> flex, const std::string& members = "") {
  std::string cols;
  for (const auto& c : flex) cols += (cols.empty() ? "" : ", ") + c;
  return R"({"musicResponsiveListItemRenderer": {"flexColumns": [)" + cols + "]" +
         (members.empty() ? "" : ", " + members) + "}}";
}
// The subtitle must be a complete JSON value. Passing "{}" gives a subtitle without runs: an album
// tile still becomes a page but adds a warning, while a channel tile gives nothing at all.
std::string tile(const std::string& subtitle, const std::string& endpoint) {
  return R"({"musicTwoRowItemRenderer": {"title": {"runs": [{"text": "Tile"}]}, "subtitle": )" + subtitle +
         R"(, "navigationEndpoint": )" + endpoint + "}}";
}
// Equal sides mark a row as an audio track when no endpoint tells its type. The URL also supplies
// the video id, the part after "/vi/", for a row that has no other id.
const std::string kSquareThumb =
    R"("thumbnail": {"musicThumbnailRenderer": {"thumbnail": {"thumbnails": [{"url": "https://i.ytimg.com/vi/abcdefghijk/w60.jpg", "width": 60, "height": 60}]}}})";
// Unequal sides, 120 by 90, mean a video. This URL holds no video id, so a row with nothing else
// to go by ends in the warning that its type is unknown.
const std::string kWideThumb =
    R"("thumbnail": {"musicThumbnailRenderer": {"thumbnail": {"thumbnails": [{"url": "https://x/y.jpg", "width": 120, "height": 90}]}}})";
// Puts the details of a row into its second column, where position gives them their meaning. Three
// groups are artist, album and duration for an audio track, but artist, views and duration for a
// video: "2.5K views" gives 2500 and "4:01" gives 241. An episode takes its artists from the last
// group.
const std::string kStack =
    R"("flexColumnDisplayStyle": "MUSIC_RESPONSIVE_LIST_ITEM_FLEX_COLUMN_DISPLAY_STYLE_TWO_LINE_STACK")";
// Changes the reading of a stacked row. A video then has artist and views, and views that can't be
// read cost only a warning, not the track. An audio track falls back to whole columns, so "3:00"
// in the artist column ends up as a second artist without an id.
const std::string kCompact = R"("itemHeight": "MUSIC_RESPONSIVE_LIST_ITEM_HEIGHT_MEDIUM_COMPACT")";

// Items come first, joined by " | ", then each warning after " ! " and the token after " > ".
// Warnings therefore stand behind the items whatever the order in which they arose, and a result
// without items starts with a space. An empty string means the entry was dropped without a
// warning.
std::string describe_mapper(const ListItemMapper& m) {
  std::string out;
  for (const auto& item : m.items) {
    if (!out.empty()) out += " | ";
    if (auto* track = std::get_if<MusicTrack>(&item))
      out += describe(*track);
    else
      out += "page " + std::get<MappedPage>(item).id;
  }
  for (const auto& w : m.warnings) out += " ! " + w;
  if (m.continuation) out += " > " + *m.continuation;
  return out;
}

// The name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
struct Case {
  const char* name;
  std::string item;
  std::string expected;
};

class ListItemMappingTest : public ::testing::TestWithParam<Case> {};

// Sends one entry through parser, reader and mapper. A read error stops the test before the item
// is dereferenced.
TEST_P(ListItemMappingTest, MapsOneShelfItem) {
  auto item = read_music_response_item(parse_or_die(GetParam().item));
  ASSERT_TRUE(item) << item.error();
  ListItemMapper mapper;
  // A warning handed back by map_list_item is appended here, so it stands after any that the call
  // stored in the mapper itself.
  if (auto warning = map_list_item(mapper, std::move(*item))) mapper.warnings.push_back(*warning);
  EXPECT_EQ(describe_mapper(mapper), GetParam().expected);
}

// In the expected strings "-" stands for a missing value and durations are in seconds, so "3:45"
// is 3 * 60 + 45 = 225. Title runs are joined without a gap, "A" and "B" giving "AB". An artist
// found in the menu wins over the one in the column for the artist field, while the list of names
// keeps the column's. Live, greyed-out and message entries expect an empty string, as they are
// skipped and not reported.
INSTANTIATE_TEST_SUITE_P(
    Table, ListItemMappingTest,
    ::testing::Values(
        Case{
            "WatchEndpointAudioTrack",
            row(
                {
                    col({run("Song")}),
                    col({artist("A", "UC_A"), kSep, artist("B", "UC_B")}),
                    col({album("Alb", "MPRE1")}),
                },
                R"("navigationEndpoint": )" + watch("v1", "MUSIC_VIDEO_TYPE_ATV") +
                    R"(, "fixedColumns": [{"musicResponsiveListItemFixedColumnRenderer": {"text": {"runs": [{"text": "3:45"}]}}}])"),
            "v1 'Song' Song by A(UC_A),B(UC_B) artist=UC_A album=MPRE1:Alb dur=225 views=- no=- thumbs=0"},
        Case{"IdFromSquareThumbnail", row({col({run("Song")})}, kSquareThumb),
             "abcdefghijk 'Song' Song by  artist=- album=- dur=- views=- no=- thumbs=1"},
        Case{"IdFromPlaylistItemDataWideThumbnail",
             row({col({run("A"), run("B")})}, R"("playlistItemData": {"videoId": "v2"}, )" + kWideThumb),
             "v2 'AB' Video by  artist=- album=- dur=- views=- no=- thumbs=1"},
        Case{"TitleRunToLikedPlaylist", row({col({browse_run("Liked", "LM", "MUSIC_PAGE_TYPE_PLAYLIST")})}), ""},
        Case{"TitleRunToOtherPlaylistNeedsSubtitle", row({col({browse_run("Mix", "PL1", "MUSIC_PAGE_TYPE_PLAYLIST")})}),
             " ! PL1: could not get subtitle"},
        Case{"AlbumRowWithSubtitle",
             row({col({run("Alb")}), col({run("Album")})},
                 R"("navigationEndpoint": )" + browse("MPRE1", "MUSIC_PAGE_TYPE_ALBUM")),
             "page MPRE1"},
        Case{"UnknownType", row({col({run("X")})}, kWideThumb), " ! could not determine item type"},
        Case{"UnknownTypeGreyedOut",
             row({col({run("X")})},
                 R"("musicItemRendererDisplayPolicy": "MUSIC_ITEM_RENDERER_DISPLAY_POLICY_GREY_OUT")"),
             ""},
        Case{"RadioPlaylistWatchIsNoItem",
             row({col({run("X")})}, R"("navigationEndpoint": )" + watch("v", "MUSIC_VIDEO_TYPE_ATV", "RDQMx")), ""},
        Case{"LiveBadge",
             row({col({run("X")})}, R"("playlistItemData": {"videoId": "v"}, "badges": [{"liveBadgeRenderer": {}}])"),
             ""},
        Case{"NoTitle", row({}, R"("playlistItemData": {"videoId": "v3"})"), " ! track v3: could not get title"},
        Case{"StackedAudioTrackDropsTypeLabel",
             row({col({run("S")}),
                  col({run("Song"), kSep, artist("A", "UC_A"), kSep, album("Alb", "MPRE1"), kSep, run("3:45")})},
                 kStack + R"(, "navigationEndpoint": )" + watch("v", "MUSIC_VIDEO_TYPE_ATV")),
             "v 'S' Song by A(UC_A) artist=UC_A album=MPRE1:Alb dur=225 views=- no=- thumbs=0"},
        Case{"StackedAudioTrackThreeGroups",
             row({col({run("S")}), col({artist("A", "UC_A"), kSep, album("Alb", "MPRE1"), kSep, run("3:45")})},
                 kStack + R"(, "navigationEndpoint": )" + watch("v", "MUSIC_VIDEO_TYPE_ATV")),
             "v 'S' Song by A(UC_A) artist=UC_A album=MPRE1:Alb dur=225 views=- no=- thumbs=0"},
        Case{"StackedVideoTwoGroups",
             row({col({run("S")}), col({run("Video"), kSep, artist("A", "UC_A")})},
                 kStack + R"(, "navigationEndpoint": )" + watch("v", "MUSIC_VIDEO_TYPE_OMV")),
             "v 'S' Video by A(UC_A) artist=UC_A album=- dur=- views=- no=- thumbs=0"},
        Case{"StackedVideoThreeGroups",
             row({col({run("S")}), col({artist("A", "UC_A"), kSep, run("2.5K views"), kSep, run("4:01")})},
                 kStack + R"(, "navigationEndpoint": )" + watch("v", "MUSIC_VIDEO_TYPE_UGC")),
             "v 'S' Video by A(UC_A) artist=UC_A album=- dur=241 views=2500 no=- thumbs=0"},
        Case{"StackedCompactVideo",
             row({col({run("S")}), col({artist("A", "UC_A"), kSep, run("many views")})},
                 kStack + ", " + kCompact + R"(, "navigationEndpoint": )" + watch("v", "MUSIC_VIDEO_TYPE_OMV")),
             "v 'S' Video by A(UC_A) artist=UC_A album=- dur=- views=- no=- thumbs=0 ! could not parse numstr `many "
             "views`"},
        Case{"StackedCompactSongUsesWholeColumns",
             row({col({run("S")}), col({artist("A", "UC_A"), kSep, run("3:00")}), col({album("Alb", "MPRE1")})},
                 kStack + ", " + kCompact + R"(, "navigationEndpoint": )" + watch("v", "MUSIC_VIDEO_TYPE_ATV")),
             "v 'S' Song by A(UC_A),3:00(-) artist=UC_A album=MPRE1:Alb dur=- views=- no=- thumbs=0"},
        Case{"StackedEpisodeArtistsFromLastGroup",
             row({col({run("E")}), col({run("Episode"), kSep, run("Jan 1"), kSep,
                                        browse_run("Host", "UC_H", "MUSIC_PAGE_TYPE_USER_CHANNEL")})},
                 kStack + R"(, "navigationEndpoint": )" + watch("v", "MUSIC_VIDEO_TYPE_PODCAST_EPISODE")),
             "v 'E' Episode by Host(UC_H) artist=UC_H album=- dur=- views=- no=- thumbs=0"},
        Case{"StackedWithoutSubtitle",
             row({col({run("S")})}, kStack + R"(, "navigationEndpoint": )" + watch("v", "MUSIC_VIDEO_TYPE_OMV")),
             " ! track v: could not get subtitle"},
        Case{"EpisodePageStripsPrefix",
             row({col({run("E")})},
                 R"("navigationEndpoint": )" + browse("MPEDabcdefghijk", "MUSIC_PAGE_TYPE_NON_MUSIC_AUDIO_TRACK_PAGE")),
             "abcdefghijk 'E' Episode by  artist=- album=- dur=- views=- no=- thumbs=0"},
        Case{"EpisodePageShortIdKept",
             row({col({run("E")})},
                 R"("navigationEndpoint": )" + browse("MPEDabcdefghij", "MUSIC_PAGE_TYPE_NON_MUSIC_AUDIO_TRACK_PAGE")),
             "MPEDabcdefghij 'E' Episode by  artist=- album=- dur=- views=- no=- thumbs=0"},
        Case{
            "IndexAndMenuArtist",
            row({col({run("S")}), col({artist("A", "UC_A")})},
                R"("playlistItemData": {"videoId": "v"}, "index": {"runs": [{"text": "#7"}]}, "menu": {"menuRenderer": {"items": [
                     {"menuNavigationItemRenderer": {"navigationEndpoint": )" +
                    browse("UC_M", "MUSIC_PAGE_TYPE_ARTIST") + "}}]}}"),
            "v 'S' Video by A(UC_A) artist=UC_M album=- dur=- views=- no=7 thumbs=0"},
        Case{"TileVideo",
             tile(runs({artist("A", "UC_A"), kSep, run("1.2M views")}), watch("t1", "MUSIC_VIDEO_TYPE_OMV")),
             "t1 'Tile' Video by A(UC_A) artist=UC_A album=- dur=- views=1200000 no=- thumbs=0"},
        Case{"TileEpisode",
             tile(runs({run("1 hr 20 min"), kSep, run("Host")}), watch("t2", "MUSIC_VIDEO_TYPE_PODCAST_EPISODE")),
             "t2 'Tile' Episode by Host(-) artist=- album=- dur=4800 views=- no=- thumbs=0"},
        Case{"TileEpisodeUnreadableDuration",
             tile(runs({run("soon")}), watch("t3", "MUSIC_VIDEO_TYPE_PODCAST_EPISODE")),
             "t3 'Tile' Episode by  artist=- album=- dur=- views=- no=- thumbs=0 ! could not parse video duration "
             "`soon`"},
        Case{"TileAlbumWithoutSubtitle", tile("{}", browse("MPRE2", "MUSIC_PAGE_TYPE_ALBUM")),
             "page MPRE2 ! could not parse subtitle of album MPRE2"},
        Case{"TileChannel", tile("{}", browse("UC_C", "MUSIC_PAGE_TYPE_USER_CHANNEL")), ""},
        Case{"TileWithoutPageKind", tile("{}", R"({"browseEndpoint": {"browseId": "X"}})"),
             " ! could not determine item type"},
        Case{"Message", R"({"messageRenderer": {"text": "No results"}})", ""}),
    [](const auto& info) { return info.param.name; });

// Maps a whole shelf into a mapper that already holds a warning, which must survive in first
// place.
TEST(ShelfMappingTest, ReaderWarningsComeFirstAndTheFirstTokenWins) {
  // The array mixes a good row, an object of no known kind, a continuation without a token, two
  // with the tokens T and U, and a row whose type can't be told. One bad element must not make the
  // whole read fail.
  auto shelf = read_list_music_item(
      parse_or_die("[" + row({col({run("A")})}, R"("playlistItemData": {"videoId": "a"})") + R"(, {"bad": 1},
       {"continuationItemRenderer": {"continuationEndpoint": {"commandExecutorCommand": {"commands": []}}}},
       {"continuationItemRenderer": {"continuationEndpoint": {"continuationCommand": {"token": "T"}}}},
       {"continuationItemRenderer": {"continuationEndpoint": {"continuationCommand": {"token": "U"}}}}, )" +
                   row({col({run("X")})}) + "]"));
  ASSERT_TRUE(shelf) << shelf.error();
  ListItemMapper mapper;
  mapper.warnings.push_back("before");
  map_shelf_items(mapper, std::move(*shelf));
  // The reader's complaint about the bad object precedes the mapper's about the last row. The
  // continuation without commands adds neither token nor warning, and U doesn't replace T.
  EXPECT_EQ(
      describe_mapper(mapper),
      "a 'A' Video by  artist=- album=- dur=- views=- no=- thumbs=0 ! before ! error deserializing item: {\"bad\":1}"
      " ! could not determine item type > T");
}

// An empty seconds value means that the text must be refused as a whole, not read in part.
struct DurationCase {
  const char* text;
  LanguageCode language;
  std::optional<std::uint32_t> seconds;
};

TEST(SpokenDurationTest, AddsUpNumberAndUnitPairs) {
  // Pairs are summed, so "1 hr 20 min" is 3600 + 1200 = 4800. A unit without a number counts once,
  // which makes "1 hour minute" 3660, but a number without a known unit is refused. 4294967295 is
  // the largest value of 32 bits: it passes alone, and one more second gives no value instead of
  // wrapping to 0.
  const DurationCase table[] = {
      {"45 min", LanguageCode::En, 2700},
      {"1 hr 20 min", LanguageCode::En, 4800},
      {"1 hour 2 minutes 3 seconds", LanguageCode::En, 3723},
      {"1,5 Stunden", LanguageCode::De, 15 * 3600},
      {"min", LanguageCode::En, 60},
      {"1 hour minute", LanguageCode::En, 3660},
      {"10", LanguageCode::En, std::nullopt},
      {"3 apples", LanguageCode::En, std::nullopt},
      {"", LanguageCode::En, std::nullopt},
      {"99999999999 min", LanguageCode::En, std::nullopt},
      {"4294967295 s", LanguageCode::En, 4294967295u},
      {"4294967295 s 1 s", LanguageCode::En, std::nullopt},
      {"100000 years", LanguageCode::En, std::nullopt},
  };
  for (const auto& c : table) EXPECT_EQ(parse_spoken_duration(c.text, c.language), c.seconds) << c.text;
}

}  // namespace
}  // namespace tubelink

namespace tubelink {
namespace {

// Adds the podcast mark only for playlists and the video type only for tracks, the kinds for which
// these fields are compared.
std::string describe_ref(const std::optional<PageRef>& ref) {
  if (!ref) return "none";
  // Indexed by the numeric value of the kind, so the order must match the enumerators of
  // PageRef::Kind. A new kind needs its name here, or the lookup would read past the end.
  static const char* kinds[] = {"Artist", "Album", "Playlist", "Track", "Channel", "NoItem"};
  std::string out = std::string(kinds[static_cast<int>(ref->kind)]) + " " + ref->id;
  if (ref->kind == PageRef::Kind::PlaylistItem && ref->podcast) out += " podcast";
  if (ref->kind == PageRef::Kind::TrackItem) out += std::string(" ") + testing::name(ref->videoType);
  return out;
}

TEST(PageRefTest, FromEveryEndpointAndPageKind) {
  // A playlist id starting with "RDQM" turns a watch link into NoItem, even when nothing follows;
  // "RDQ" is too short to count. A podcast show loses its "MPSP" prefix, and an episode loses
  // "MPED" only if exactly 11 characters remain. "none" and NoItem are different results: the
  // first means that no reference could be made, the second that there is one but it leads to
  // nothing that can be listed.
  const std::pair<NavigationEndpoint, const char*> table[] = {
      {WatchEndpoint{"v", std::nullopt, 0, MusicVideoType::AudioTrack}, "Track v AudioTrack"},
      {WatchEndpoint{"v", "RDQMab", 0, MusicVideoType::AudioTrack}, "NoItem v"},
      {WatchEndpoint{"v", "RDQM", 0, MusicVideoType::MusicVideo}, "NoItem v"},
      {WatchEndpoint{"v", "RDQ", 0, MusicVideoType::MusicVideo}, "Track v MusicVideo"},
      {BrowseEndpoint{"b", "p", std::nullopt, PageKind::ArtistPage}, "none"},
      {BrowseEndpoint{"UC1", "", PageKind::ArtistPage, std::nullopt}, "Artist UC1"},
      {BrowseEndpoint{"MPRE1", "", PageKind::AlbumPage, std::nullopt}, "Album MPRE1"},
      {BrowseEndpoint{"UC2", "", PageKind::ChannelPage, std::nullopt}, "Channel UC2"},
      {BrowseEndpoint{"PL1", "", PageKind::PlaylistPage, std::nullopt}, "Playlist PL1"},
      {BrowseEndpoint{"MPSPshow", "", PageKind::PodcastShowPage, std::nullopt}, "Playlist show podcast"},
      {BrowseEndpoint{"MPEDabcdefghijk", "", PageKind::NonMusicAudioTrackPage, std::nullopt},
       "Track abcdefghijk PodcastEpisode"},
      {BrowseEndpoint{"MPEDabcdefghijkl", "", PageKind::NonMusicAudioTrackPage, std::nullopt},
       "Track MPEDabcdefghijkl PodcastEpisode"},
      {BrowseEndpoint{"X", "", PageKind::Unknown, std::nullopt}, "NoItem X"},
      {UrlEndpoint{"https://x"}, "none"},
      {WatchPlaylistEndpoint{"PL2"}, "Playlist PL2"},
      {CreatePlaylistEndpoint{}, "NoItem "},
  };
  // The endpoint is printed on failure, since the expected text alone may not tell which entry
  // went wrong.
  for (const auto& [endpoint, expected] : table)
    EXPECT_EQ(describe_ref(page_ref_from_endpoint(endpoint)), expected) << testing::describe(endpoint);
}

}  // namespace
}  // namespace tubelink
