// The lyrics lookup end to end against loopback stand-ins for LRCLIB and YouTube Music.
#include <gtest/gtest.h>

#include "fake_site.h"
#include "fixture_text.h"
#include "gzip_body.h"
#include "lyrics/lyrics_lookup.h"

namespace morvanta::lyrics {
namespace {

using tubelink::testing::Answer;
using tubelink::testing::TestRig;
using tubelink::testing::gzip;

// The two macros name separate fixture folders: this one for the lyrics answers, the next for
// those shared with the TubeLink tests.
std::string lyrics_fixture(const std::string& name) {
  return test_support::fixture_text(std::string(LYRICS_FIXTURES) + "/" + name);
}
std::string tubelink_fixture(const std::string& name) {
  return test_support::fixture_text(std::string(ANSWER_FIXTURES) + "/" + name);
}

// The paths in the order the lookup tries them: exact record, search, then the two YouTube Music
// calls, where the second needs what the first returns.
constexpr const char* kGet = "/api/get";
constexpr const char* kSearch = "/api/search";
constexpr const char* kNext = "/youtubei/v1/next";
constexpr const char* kBrowse = "/youtubei/v1/browse";

TEST(CleanTitleTest, CutsAtTheFirstMarker) {
  // The earliest marker in the title wins, whichever kind it is, so a title starting with a
  // bracket is left empty. Markers are matched by case, which keeps "Feat.", and "Song-Official"
  // stays whole. Trimming also takes the ideographic and the no-break space.
  const std::pair<const char*, const char*> cases[] = {
      {"Song (Live) [Remastered]", "Song"},
      {"Song [2011 Remaster] (Live)", "Song"},
      {"Song - Official Music Video", "Song"},
      {"Song feat. Guest", "Song"},
      {"Song Feat. Guest", "Song Feat. Guest"},
      {"Song ft. Guest - Official", "Song"},
      {"Song-Official", "Song-Official"},
      {"(Intro) Song", ""},
      {"\u3000 Song \u00a0", "Song"},
      {"", ""},
  };
  for (const auto& [title, cleaned] : cases) EXPECT_EQ(clean_title(title), cleaned) << title;
}

TEST(CleanArtistTest, KeepsTheFirstArtistWithoutTopic) {
  // The artist is cut at the first comma or ampersand, whichever comes earlier, and the Topic
  // ending goes after that. In "Band - Topic & Other" the ending only stands at the end once the
  // second artist is gone. It is removed repeatedly and matched by case.
  const std::pair<const char*, const char*> cases[] = {
      {"Band, Other & Third", "Band"},
      {"Band & Other, Third", "Band"},
      {"Band - Topic", "Band"},
      {"Band - Topic & Other", "Band"},
      {"A - Topic - Topic", "A"},
      {"  Band  ", "Band"},
      {"Band - topic", "Band - topic"},
      {"", ""},
  };
  for (const auto& [artist, cleaned] : cases) EXPECT_EQ(clean_artist(artist), cleaned) << artist;
}

class LyricsLookupTest : public ::testing::Test {
 protected:
  // Must be declared before tubelink_, because members are initialized in this order and the
  // client is made from the rig.
  TestRig rig_;
  std::shared_ptr<tubelink::TubeLink> tubelink_ = rig_.client();

  // Points both services at the test site and leaves the other settings at their defaults, so the
  // user agent checked below is the default one.
  LyricsSources sources() const {
    LyricsSources s;
    s.lrclibBase = rig_.site.base();
    s.tubelink = tubelink_;
    return s;
  }
  // An error becomes an exception, which GoogleTest reports as a failure. Tests that expect an
  // error call find_lyrics directly. The request is title, artist, track id and duration in
  // milliseconds.
  Lyrics find(LyricsRequest request) {
    auto found = find_lyrics(sources(), request);
    if (!found) throw std::runtime_error(found.error());
    return *found;
  }
  // Matches on the path but returns the whole target, so a test can check the query string exactly
  // as it was sent.
  std::vector<std::string> targets(const char* path) const {
    std::vector<std::string> out;
    for (const auto& s : rig_.site.seen())
      if (s.path.starts_with(path)) out.push_back(s.target);
    return out;
  }
  // Sets up the whole YouTube Music path, where the answer to the first call leads to the page
  // that holds the lyrics.
  void serve_youtube_lyrics(const std::string& browse_answer) {
    rig_.serve_home();
    rig_.site.on(kNext, Answer{200, tubelink_fixture("watch_next.json")});
    rig_.site.on(kBrowse, Answer{200, browse_answer});
  }
};

TEST_F(LyricsLookupTest, ExactLookupWithTimedLinesAnswersThem) {
  rig_.site.on(kGet, Answer{200, lyrics_fixture("lrclib_get_synced.json")});
  // 215999 ms is sent as 215, cut and not rounded, and the title and artist are cleaned first.
  // Timed lines end the lookup, so although a track id is given the site sees a single request.
  Lyrics lyrics = find({"Song (Live)", "Band & Other", "vid", 215999});
  EXPECT_EQ(lyrics.lines, (std::vector<LyricLine>{{17120, "First line"}, {21500, "Second line"}, {25000, "\u266A"}}));
  EXPECT_TRUE(lyrics.synced);
  EXPECT_EQ(lyrics.plain, "First line\nSecond line");
  EXPECT_EQ(targets(kGet), std::vector<std::string>{"/api/get?track_name=Song&artist_name=Band&duration=215"});
  EXPECT_TRUE(targets(kSearch).empty());
  auto seen = rig_.site.seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].headers.find("User-Agent")->second, "Morvanta/0.1.0 (https://morvanta.app)");
}

TEST_F(LyricsLookupTest, PlainExactAnswerGoesOnToTheSearchsBestRecord) {
  rig_.site.on(kGet, Answer{200, lyrics_fixture("lrclib_get_plain.json")});
  rig_.site.on(kSearch, Answer{200, lyrics_fixture("lrclib_search.json")});
  // An exact record with only plain text is not final. The search's timed record then supplies
  // both the lines and the plain text, and nothing of the first answer is mixed in.
  Lyrics lyrics = find({"Song", "Band", std::nullopt, 215000});
  EXPECT_EQ(lyrics.lines, (std::vector<LyricLine>{{2000, "Near by"}, {4500, "Still near"}}));
  EXPECT_EQ(lyrics.plain, "Near");
  EXPECT_EQ(targets(kSearch), std::vector<std::string>{"/api/search?q=Song%20Band"});
}

// A small gzip answer that unpacks to a good record followed by megabytes of white
// space (which the record reader accepts) is refused on its decoded size.
TEST_F(LyricsLookupTest, AnAnswerThatUnpacksPastTheLimitCountsAsNone) {
  // The padding is 8 << 20 = 8388608 spaces, and white space after a JSON value is allowed. Only
  // the size limit can therefore turn this answer down, and had it been accepted, its own timed
  // lines would show up below.
  const std::string bomb = gzip(lyrics_fixture("lrclib_get_synced.json") + std::string(8 << 20, ' '));
  // The bytes sent stay under 64 KiB, so a limit on the transfer size would not be what refuses
  // it.
  ASSERT_LT(bomb.size(), 64u << 10);
  rig_.site.on(kGet, Answer{200, bomb, "application/json", {{"Content-Encoding", "gzip"}}});
  rig_.site.on(kSearch, Answer{200, lyrics_fixture("lrclib_search.json")});
  Lyrics lyrics = find({"Song", "Band", std::nullopt, 215000});
  EXPECT_EQ(lyrics.lines, (std::vector<LyricLine>{{2000, "Near by"}, {4500, "Still near"}}));
}

TEST_F(LyricsLookupTest, SearchMaySendThePlainTextOfTheExactAnswer) {
  rig_.site.on(kGet, Answer{200, lyrics_fixture("lrclib_get_plain.json")});
  rig_.site.on(kSearch, Answer{200, "[" + lyrics_fixture("lrclib_get_plain.json") + "]"});
  // The same plain record comes back from both calls. Its lines get time 0 and synced stays false,
  // and without a track id there is no further source to ask.
  Lyrics lyrics = find({"Song", "Band", std::nullopt, std::nullopt});
  EXPECT_EQ(lyrics, (Lyrics{{{0, "Only plain"}, {0, "lyrics"}}, "Only plain\nlyrics", false}));
}

TEST_F(LyricsLookupTest, UnknownDurationAndEmptyTitleShapeTheRequests) {
  rig_.site.on(kGet, Answer{404, R"({"code":404,"name":"TrackNotFound"})"});
  rig_.site.on(kSearch, Answer{200, "[]"});
  // 999 ms is 0 whole seconds, which counts as unknown and drops the duration parameter. The title
  // is cleaned to nothing but its parameter is still sent, and the search text keeps the joining
  // space, hence the leading %20.
  EXPECT_EQ(find({"(Intro) Song", "Caf\u00e9 Band", std::nullopt, 999}), Lyrics{});
  EXPECT_EQ(targets(kGet), std::vector<std::string>{"/api/get?track_name=&artist_name=Caf%C3%A9%20Band"});
  EXPECT_EQ(targets(kSearch), std::vector<std::string>{"/api/search?q=%20Caf%C3%A9%20Band"});
}

TEST_F(LyricsLookupTest, UnusableFirstSearchRecordFallsThroughToYouTubeMusic) {
  rig_.site.on(kGet, Answer{500, "oops"});
  rig_.site.on(kSearch, Answer{200, lyrics_fixture("lrclib_search_unusable.json")});
  serve_youtube_lyrics(lyrics_fixture("youtube_lyrics_crlf.json"));
  // A server error and an unusable search record both count as no answer, so the track id is used
  // at last. The lines lose their carriage returns, while plain keeps the text as it was received.
  Lyrics lyrics = find({"Song", "Band", "h5EofwRzit0", 215000});
  EXPECT_EQ(lyrics, (Lyrics{{{0, "Line one"}, {0, "Line two"}}, "Line one\r\nLine two\n", false}));
  auto browse = rig_.site.seen(std::string(kBrowse) + "?prettyPrint=false");
  ASSERT_EQ(browse.size(), 1u);
  // The page id is not part of the request, so finding it here shows that it was carried over from
  // the answer to the first call.
  EXPECT_NE(browse[0].body.find(R"("browseId":"MPLYt_lucky")"), std::string::npos);
}

TEST_F(LyricsLookupTest, LocalTracksAndIdsOfAnotherShapeSkipYouTubeMusic) {
  // Both answers have status 200 but a body that cannot be read, which counts as no answer and
  // leaves YouTube Music as the only possible source. It is set up to give lyrics, so empty ones
  // mean that it was not asked.
  rig_.site.on(kGet, Answer{200, "not json"});
  rig_.site.on(kSearch, Answer{200, R"({"not":"an array"})"});
  serve_youtube_lyrics(tubelink_fixture("lyrics.json"));
  EXPECT_EQ(find({"Song", "Band", "local_1f2e", 215000}), Lyrics{});
  EXPECT_TRUE(targets(kNext).empty());
  EXPECT_EQ(find({"Song", "Band", std::nullopt, 215000}), Lyrics{});
  EXPECT_TRUE(targets(kNext).empty());
  // Ids outside the service's id shape never reach it either.
  for (const char* id : {"", "a/b", "vid\"},\"x", "id with spaces", "\u00e9t\u00e9",
                         "0123456789012345678901234567890123456789012345678901234567890123x"}) {
    EXPECT_EQ(find({"Song", "Band", id, 215000}), Lyrics{}) << id;
    EXPECT_TRUE(targets(kNext).empty()) << id;
  }

  // Without the underscore "local" is an ordinary id and goes through. The count of one also
  // confirms that none of the ids before it caused a call.
  Lyrics lyrics = find({"Song", "Band", "local", 215000});
  EXPECT_EQ(targets(kNext).size(), 1u);
  EXPECT_FALSE(lyrics.synced);
  EXPECT_EQ(lyrics.plain, "Like the legend of the phoenix\nAll ends with beginnings\nWhat keeps the planet spinning");
  EXPECT_EQ(lyrics.lines.size(), 3u);
}

TEST_F(LyricsLookupTest, BlankYouTubeMusicBodyAndServiceErrorsAnswerEmptyLyrics) {
  rig_.site.on(kGet, Answer{404, ""});
  rig_.site.on(kSearch, Answer{404, ""});
  serve_youtube_lyrics(
      R"({"contents":{"sectionListRenderer":{"contents":[{"musicDescriptionShelfRenderer":{"description":{"simpleText":" \n "},"footer":{"simpleText":""}}}]}}})");
  // A text of nothing but white space counts as no lyrics at all, so plain is missing too and
  // there are no blank lines at time 0.
  EXPECT_EQ(find({"Song", "Band", "h5EofwRzit0", std::nullopt}), Lyrics{});

  // A page that holds a message in place of lyrics also ends in an empty result and not in an
  // error.
  rig_.site.on(kBrowse, Answer{200, tubelink_fixture("lyrics_message.json")});
  EXPECT_EQ(find({"Song", "Band", "h5EofwRzit0", std::nullopt}), Lyrics{});
}

TEST_F(LyricsLookupTest, UnreachableLrclibMovesOnAndABadUserAgentIsTheOneError) {
  LyricsSources unreachable = sources();
  // Nothing is expected to listen on this port, so the connection fails. That is treated like a
  // missing record, and a null client simply leaves YouTube Music out.
  unreachable.lrclibBase = "http://127.0.0.1:1";
  unreachable.tubelink = nullptr;
  auto found = find_lyrics(unreachable, {"Song", "Band", std::nullopt, std::nullopt});
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, Lyrics{});

  LyricsSources bad = sources();
  // A header value cannot contain a line feed, so the request cannot be built. This fails before
  // anything is sent, which is why the site has seen no request.
  bad.userAgent = "Morvanta\n";
  auto failed = find_lyrics(bad, {"Song", "Band", std::nullopt, std::nullopt});
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "error building request: invalid user agent");
  EXPECT_TRUE(rig_.site.seen().empty());
}

}  // namespace
}  // namespace morvanta::lyrics
