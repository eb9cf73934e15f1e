/*
 * Runs tables of JSON snippets through four readers: navigation endpoints, page kinds, rich text
 * and plain text. Except for page kinds, a row's JSON is parsed, handed to the reader and
 * flattened by outcome() into one line, starting "ok: " or "error: ", that is compared with the
 * row's expected text. The endpoint table comes first because a rich text run carries an endpoint
 * of its own, and the link made from that run depends on how the endpoint was read. The tests
 * share no mutable state and can run in any order.
 */
#include <gtest/gtest.h>

#include "describe.h"

namespace tubelink {
namespace {

using testing::describe;
using testing::outcome;
using testing::parse_or_die;

// One row for the three parameterized suites. The json has to be well-formed, since it passes
// through parse_or_die before the reader under test sees it. Because expected includes the "ok: "
// or "error: " prefix, accepted and rejected inputs can sit in the same table.
struct Case {
  const char* json;
  const char* expected;
};

// The same message covers every rejected endpoint, whatever the cause, so a row expecting it
// proves that no alternative matched but not which field spoiled the match.
constexpr const char* kNoEndpoint = "error: data did not match any variant of untagged enum NavigationEndpoint";

// gtest ties a TEST_P body and its value table to the fixture class, so each reader has an empty
// class of its own. With one shared class, every table would be run through every body.
class NavigationEndpointTest : public ::testing::TestWithParam<Case> {};

// The alternatives are tried in order and a failed one is passed over. With both watchEndpoint and
// reelWatchEndpoint present, the watch alternative sees the same field twice and fails; adding a
// urlEndpoint to that input then gives "ok: Url u". With a good watchEndpoint beside a
// browseEndpoint, the watch wins.
TEST_P(NavigationEndpointTest, ReadsTheFirstAlternativeThatMatches) {
  auto r = read_navigation_endpoint(parse_or_die(GetParam().json));
  EXPECT_EQ(outcome(r, [](const NavigationEndpoint& e) { return describe(e); }), GetParam().expected)
      << GetParam().json;
}

// Strictness differs by depth. An unknown musicVideoType, a number in its place or no value falls
// back to MusicVideo, yet a supported-configs object that is empty or null rejects the whole watch
// alternative. For browse, null configs are accepted but an empty object is not. "kind=-" means no
// music config was given, "kind=Unknown" that one was given without a recognised, case-sensitive
// pageType. The start time must be a whole number that fits 32 unsigned bits: 4294967296 is 2^32,
// one too many. An unusable commandMetadata only leaves "web=-".
INSTANTIATE_TEST_SUITE_P(
    Table, NavigationEndpointTest,
    ::testing::Values(
        Case{R"({"watchEndpoint": {"videoId": "a"}})", "ok: Watch a pl=- t=0 MusicVideo"},
        Case{R"({"reelWatchEndpoint": {"videoId": "a"}})", "ok: Watch a pl=- t=0 MusicVideo"},
        Case{R"({"watchEndpoint": {"videoId": "a"}, "reelWatchEndpoint": {"videoId": "b"}})", kNoEndpoint},
        Case{
            R"({"watchEndpoint": {"videoId": "a"}, "reelWatchEndpoint": {"videoId": "b"}, "urlEndpoint": {"url": "u"}})",
            "ok: Url u"},
        Case{R"({"watchEndpoint": {"videoId": "a", "playlistId": null, "startTimeSeconds": 7,
                 "watchEndpointMusicSupportedConfigs": {"watchEndpointMusicConfig": {"musicVideoType": "MUSIC_VIDEO_TYPE_ATV"}}}})",
             "ok: Watch a pl=- t=7 AudioTrack"},
        Case{R"({"watchEndpoint": {"videoId": "a", "playlistId": "RDQM1",
                 "watchEndpointMusicSupportedConfigs": {"watchEndpointMusicConfig": {"musicVideoType": "MUSIC_VIDEO_TYPE_PODCAST_EPISODE"}}}})",
             "ok: Watch a pl=RDQM1 t=0 PodcastEpisode"},
        Case{
            R"({"watchEndpoint": {"videoId": "a", "watchEndpointMusicSupportedConfigs": {"watchEndpointMusicConfig": {"musicVideoType": 3}}}})",
            "ok: Watch a pl=- t=0 MusicVideo"},
        Case{
            R"({"watchEndpoint": {"videoId": "a", "watchEndpointMusicSupportedConfigs": {"watchEndpointMusicConfig": {"musicVideoType": "OTHER"}}}})",
            "ok: Watch a pl=- t=0 MusicVideo"},
        Case{
            R"({"watchEndpoint": {"videoId": "a", "watchEndpointMusicSupportedConfigs": {"watchEndpointMusicConfig": {}}}})",
            "ok: Watch a pl=- t=0 MusicVideo"},
        Case{R"({"watchEndpoint": {"videoId": "a", "watchEndpointMusicSupportedConfigs": {}}})", kNoEndpoint},
        Case{R"({"watchEndpoint": {"videoId": "a", "watchEndpointMusicSupportedConfigs": null}})", kNoEndpoint},
        Case{R"({"watchEndpoint": {"videoId": "a", "startTimeSeconds": -1}})", kNoEndpoint},
        Case{R"({"watchEndpoint": {"videoId": "a", "startTimeSeconds": 4294967296}})", kNoEndpoint},
        Case{R"({"watchEndpoint": {"videoId": "a", "startTimeSeconds": 1.5}})", kNoEndpoint},
        Case{R"({"watchEndpoint": {"videoId": "a", "videoId": "b"}})", kNoEndpoint},
        Case{R"({"watchEndpoint": {"videoId": "a"}, "browseEndpoint": {"browseId": "b"}})",
             "ok: Watch a pl=- t=0 MusicVideo"},
        Case{R"({"watchEndpoint": {"playlistId": "p"}, "browseEndpoint": {"browseId": "b"}})",
             "ok: Browse b params= kind=- web=-"},
        Case{R"({"browseEndpoint": {"browseId": "b", "params": "x", "browseEndpointContextSupportedConfigs":
                 {"browseEndpointContextMusicConfig": {"pageType": "MUSIC_PAGE_TYPE_ALBUM"}}}})",
             "ok: Browse b params=x kind=Album web=-"},
        Case{R"({"browseEndpoint": {"browseId": "b", "browseEndpointContextSupportedConfigs": {}}})", kNoEndpoint},
        Case{R"({"browseEndpoint": {"browseId": "b", "browseEndpointContextSupportedConfigs": null}})",
             "ok: Browse b params= kind=- web=-"},
        Case{
            R"({"browseEndpoint": {"browseId": "b", "browseEndpointContextSupportedConfigs": {"browseEndpointContextMusicConfig": {}}}})",
            "ok: Browse b params= kind=Unknown web=-"},
        Case{R"({"browseEndpoint": {"browseId": "b", "browseEndpointContextSupportedConfigs":
                 {"browseEndpointContextMusicConfig": {"pageType": "music_page_type_album"}}}})",
             "ok: Browse b params= kind=Unknown web=-"},
        Case{R"({"browseEndpoint": {"browseId": "b", "browseEndpointContextSupportedConfigs":
                 {"browseEndpointContextMusicConfig": {"pageType": 5}}}})",
             "ok: Browse b params= kind=Unknown web=-"},
        Case{
            R"({"browseEndpoint": {"browseId": "b"}, "commandMetadata": {"webCommandMetadata": {"webPageType": "WEB_PAGE_TYPE_CHANNEL"}}})",
            "ok: Browse b params= kind=- web=Channel"},
        Case{R"({"browseEndpoint": {"browseId": "b"}, "commandMetadata": {"webCommandMetadata": 5}})",
             "ok: Browse b params= kind=- web=-"},
        Case{R"({"browseEndpoint": {"browseId": "b"}, "commandMetadata": {}})", "ok: Browse b params= kind=- web=-"},
        Case{R"({"browseEndpoint": {"browseId": "b", "params": 1}})", kNoEndpoint},
        Case{R"({"urlEndpoint": {"url": "https://x"}})", "ok: Url https://x"},
        Case{R"({"watchPlaylistEndpoint": {"playlistId": "PL1"}})", "ok: WatchPlaylist PL1"},
        Case{R"({"createPlaylistEndpoint": {"x": 1}})", "ok: CreatePlaylist"},
        Case{R"({"createPlaylistEndpoint": []})", "ok: CreatePlaylist"},
        Case{R"({"createPlaylistEndpoint": [1]})", kNoEndpoint},
        Case{R"({"createPlaylistEndpoint": "x"})", kNoEndpoint},
        Case{R"({"commandMetadata": {"webCommandMetadata": {}}})", kNoEndpoint}, Case{R"({})", kNoEndpoint},
        Case{R"([{"watchEndpoint": {"videoId": "a"}}])", kNoEndpoint}));

// Several names share a kind, such as the artist and audiobook artist pages. Anything else,
// including null and a number, reads as Unknown instead of failing, which is why the result is
// compared directly and needs no outcome().
TEST(PageKindTest, ReadsEveryNameAndFallsBackToUnknown) {
  // The raw strings keep their inner quotes, so those rows are JSON strings, while null and 7
  // stand bare to be JSON values of other types.
  const std::pair<const char*, PageKind> table[] = {
      {R"("MUSIC_PAGE_TYPE_ARTIST")", PageKind::ArtistPage},
      {R"("MUSIC_PAGE_TYPE_AUDIOBOOK_ARTIST")", PageKind::ArtistPage},
      {R"("MUSIC_PAGE_TYPE_ALBUM")", PageKind::AlbumPage},
      {R"("MUSIC_PAGE_TYPE_AUDIOBOOK")", PageKind::AlbumPage},
      {R"("MUSIC_PAGE_TYPE_USER_CHANNEL")", PageKind::ChannelPage},
      {R"("WEB_PAGE_TYPE_CHANNEL")", PageKind::ChannelPage},
      {R"("MUSIC_PAGE_TYPE_PLAYLIST")", PageKind::PlaylistPage},
      {R"("WEB_PAGE_TYPE_PLAYLIST")", PageKind::PlaylistPage},
      {R"("MUSIC_PAGE_TYPE_PODCAST_SHOW_DETAIL_PAGE")", PageKind::PodcastShowPage},
      {R"("MUSIC_PAGE_TYPE_NON_MUSIC_AUDIO_TRACK_PAGE")", PageKind::NonMusicAudioTrackPage},
      {R"("Unknown")", PageKind::Unknown},
      {R"("MUSIC_PAGE_TYPE_TRACK_LYRICS")", PageKind::Unknown},
      {R"(null)", PageKind::Unknown},
      {R"(7)", PageKind::Unknown},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, and the streamed json tells which row failed.
  for (const auto& [json, kind] : table) EXPECT_EQ(read_page_kind(parse_or_die(json)), kind) << json;
}

class RichTextTest : public ::testing::TestWithParam<Case> {};

// The runs are described in order, separated by a space, so the expected line also fixes how many
// runs came out and in what sequence.
TEST_P(RichTextTest, ReducesEveryRunToOneLinkedText) {
  auto r = read_rich_text(parse_or_die(GetParam().json));
  EXPECT_EQ(outcome(r, [](const std::vector<LinkedText>& runs) { return describe(runs); }), GetParam().expected)
      << GetParam().json;
}

// An endpoint that cannot be read, or one with no link form such as createPlaylistEndpoint, leaves
// the run as Plain, whereas a bad text or italic field fails the whole value. A browse link needs
// a page kind: the endpoint's own kind is taken first, even when it is Unknown, then the web page
// type, and with neither the run stays Plain. So an empty music config beside a web artist type
// gives Unknown, and the web type alone gives Artist. A playlist endpoint becomes a Browse link of
// kind Playlist.
INSTANTIATE_TEST_SUITE_P(
    Table, RichTextTest,
    ::testing::Values(
        Case{R"({})", "ok: "}, Case{R"({"simpleText": "x"})", "ok: "},
        Case{R"({"runs": [{"text": "A"}, {"text": " • ", "bold": true}]})", "ok: Plain(A) Plain( • )"},
        Case{R"({"runs": [{"text": "A", "navigationEndpoint": null}]})", "ok: Plain(A)"},
        Case{R"({"runs": [{"text": "A", "navigationEndpoint": {"nothing": 1}}]})", "ok: Plain(A)"},
        Case{
            R"({"runs": [{"text": "A", "navigationEndpoint": {"watchEndpoint": {"videoId": "v", "playlistId": "p", "startTimeSeconds": 3}}}]})",
            "ok: Video(A->v MusicVideo 3)"},
        Case{R"({"runs": [{"text": "A", "navigationEndpoint": {"browseEndpoint": {"browseId": "b"}}}]})",
             "ok: Plain(A)"},
        Case{R"({"runs": [{"text": "A", "navigationEndpoint": {"browseEndpoint": {"browseId": "b",
                 "browseEndpointContextSupportedConfigs": {"browseEndpointContextMusicConfig": {}}},
                 "commandMetadata": {"webCommandMetadata": {"webPageType": "MUSIC_PAGE_TYPE_ARTIST"}}}}]})",
             "ok: Browse(A->b Unknown)"},
        Case{R"({"runs": [{"text": "A", "navigationEndpoint": {"browseEndpoint": {"browseId": "b"},
                 "commandMetadata": {"webCommandMetadata": {"webPageType": "MUSIC_PAGE_TYPE_ARTIST"}}}}]})",
             "ok: Browse(A->b Artist)"},
        Case{R"({"runs": [{"text": "A", "navigationEndpoint": {"urlEndpoint": {"url": "https://u"}}}]})",
             "ok: Url(A->https://u)"},
        Case{R"({"runs": [{"text": "A", "navigationEndpoint": {"watchPlaylistEndpoint": {"playlistId": "PL"}}}]})",
             "ok: Browse(A->PL Playlist)"},
        Case{R"({"runs": [{"text": "A", "navigationEndpoint": {"createPlaylistEndpoint": {}}}]})", "ok: Plain(A)"},
        Case{R"({"runs": [{"text": "A"}, {"bold": true}]})", "error: missing field `text`"},
        Case{R"({"runs": [{"text": "A", "text": "B"}]})", "error: duplicate field `text`"},
        Case{R"({"runs": [{"text": "A", "italic": null}]})", "error: invalid type: null, expected a boolean"},
        Case{R"({"runs": {}})", "error: invalid type: map, expected a sequence"},
        Case{R"("A")", "error: invalid type: string \"A\", expected struct RichTextInternal"}));

class TextTest : public ::testing::TestWithParam<Case> {};

// The reader already yields a string, so the lambda hands it back untouched and expected is just
// "ok: " plus the text.
TEST_P(TextTest, ReadsEveryShapeAsOneText) {
  auto r = read_text(parse_or_die(GetParam().json));
  EXPECT_EQ(outcome(r, [](const std::string& s) { return s; }), GetParam().expected) << GetParam().json;
}

// Here too the detail is lost: a run without text reports "missing field" from read_rich_text, but
// only this general message from read_text.
constexpr const char* kNoText = "error: data did not match any variant of untagged enum Text";

// simpleText, text and content act as one field under three names. Two of them together count as a
// duplicate and spoil that alternative, so simpleText with text fails, but adding runs rescues it
// as "ok: C". With simpleText and runs alone, simpleText wins. Runs are joined with nothing
// between them: "A", " • " and "B" give "A • B". An empty runs list is an empty text, while an
// empty object is an error.
INSTANTIATE_TEST_SUITE_P(
    Table, TextTest,
    ::testing::Values(Case{R"({"simpleText": "A"})", "ok: A"}, Case{R"({"text": "A"})", "ok: A"},
                      Case{R"({"content": "A"})", "ok: A"},
                      Case{R"({"runs": [{"text": "A"}, {"text": " • "}, {"text": "B"}]})", "ok: A • B"},
                      Case{R"({"runs": []})", "ok: "}, Case{R"("A")", "ok: A"},
                      Case{R"({"runs": [{"text": "A"}, {"bold": true}]})", kNoText},
                      Case{R"({"simpleText": "A", "runs": [{"text": "B"}]})", "ok: A"},
                      Case{R"({"simpleText": "A", "text": "B"})", kNoText},
                      Case{R"({"simpleText": "A", "text": "B", "runs": [{"text": "C"}]})", "ok: C"},
                      Case{R"({"simpleText": 5})", kNoText}, Case{R"({"simpleText": null})", kNoText},
                      Case{R"(5)", kNoText}, Case{R"(null)", kNoText}, Case{R"({})", kNoText}));

}  // namespace
}  // namespace tubelink
