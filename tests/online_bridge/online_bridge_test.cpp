// Lyrics and the two playlist imports as the page calls them, through
// morvanta-headless's bridge, with loopback stand-ins for LRCLIB, Spotify's embed
// pages and YouTube Music.
#include <gtest/gtest.h>

#include "common/json_value.h"
#include "common/json_write.h"
#include "fake_site.h"
#include "fixture_text.h"
#include "headless_process.h"
#include "temp_dir.h"

namespace morvanta {
namespace {

using test_support::HeadlessProcess;
using test_support::TempDir;
using tubelink::testing::Answer;
using tubelink::testing::FakeSite;

using test_support::fixture_text;

// The JSON writer adds the surrounding quotes and escapes what needs it, so a whole CSV file with
// its line breaks and quotes can be spliced into a hand-written argument object.
std::string json_string(std::string_view text) {
  std::string out;
  json::write_string(out, text);
  return out;
}

using Answered = std::pair<int, std::string>;
// Has the shape that invoke() gives back, so one EXPECT_EQ checks status and body together and
// prints both when they differ.
Answered answered(int status, std::string body) { return {status, std::move(body)}; }

// Member order matters: members are destroyed in reverse, so the process goes first, then its data
// folder, then the site it may still be talking to.
class OnlineBridgeTest : public ::testing::Test {
 protected:
  FakeSite site_;
  TempDir data_;
  std::unique_ptr<HeadlessProcess> app_;

  void SetUp() override {
    // Both pages are registered before the process starts, so they are there whenever it first
    // asks for them.
    site_.on("/", Answer{200, R"(<html>"visitorData":"CgtWSVNJVE9SMTIz"</html>)", "text/html"});
    site_.on("/sw.js", Answer{200, R"(var x={"INNERTUBE_CONTEXT_CLIENT_VERSION":"1.20250101.01.00"};)", "text/javascript"});
    app_ = std::make_unique<HeadlessProcess>(
        MORVANTA_HEADLESS, data_.path(), std::vector<std::string>{},
        std::vector<std::string>{"--services-at", site_.base()});
  }

  // For calls that must succeed. It throws because ASSERT macros need a void function; GoogleTest
  // reports the exception as a failure of the running test, with the command, status and body in
  // the text.
  json::Value answer(const std::string& command, const std::string& args) {
    auto [status, body] = app_->invoke(command, args);
    if (status != 200) throw std::runtime_error(command + " answered " + std::to_string(status) + ": " + body);
    auto value = json::parse(body);
    if (!value) throw std::runtime_error("not JSON: " + body);
    return *value;
  }
};

TEST_F(OnlineBridgeTest, LyricsComeFromLrclibThenFromYouTubeMusic) {
  site_.on("/api/get", Answer{200, fixture_text(LYRICS_FIXTURES "/lrclib_get_synced.json")});
  // The note sign sits outside the raw strings because an escape is not read inside one. The timed
  // list keeps that line at 25000 ms while the plain text has just the two sung lines.
  EXPECT_EQ(app_->invoke("get_lyrics", R"j({"title":"Song (Live)","artist":"Band","durationMs":215000})j"),
            answered(200, (R"({"synced":true,"lines":[{"timeMs":17120,"text":"First line"},)"
                                            R"({"timeMs":21500,"text":"Second line"},{"timeMs":25000,"text":")" "\u266A" R"("}],)"
                                            R"("plain":"First line\nSecond line"})")));

  // LRCLIB now has nothing by either route: the direct lookup answers 404 and the search an empty
  // list. That leaves the YouTube Music pair of calls, next and then browse, as the source.
  site_.on("/api/get", Answer{404, ""});
  site_.on("/api/search", Answer{200, "[]"});
  site_.on("/youtubei/v1/next", Answer{200, fixture_text(ANSWER_FIXTURES "/watch_next.json")});
  site_.on("/youtubei/v1/browse", Answer{200, fixture_text(LYRICS_FIXTURES "/youtube_lyrics_crlf.json")});
  // Untimed lyrics put 0 in each timeMs. The line texts lose their carriage return, while plain
  // keeps the \r\n of the source. A null durationMs is accepted.
  EXPECT_EQ(app_->invoke("get_lyrics", R"({"title":"Song","artist":"Band","trackId":"h5EofwRzit0","durationMs":null})"),
            answered(200, (R"({"synced":false,"lines":[{"timeMs":0,"text":"Line one"},)"
                                            R"({"timeMs":0,"text":"Line two"}],"plain":"Line one\r\nLine two\n"})")));

  // With this track id the YouTube Music answers registered above are not used. Finding no lyrics
  // is still a 200 with an empty list and a null plain, not an error.
  EXPECT_EQ(app_->invoke("get_lyrics", R"({"title":"Song","artist":"Band","trackId":"local_ab"})"),
            answered(200, (R"({"synced":false,"lines":[],"plain":null})")));
  auto missing = app_->invoke("get_lyrics", R"({"title":"Song"})");
  EXPECT_EQ(missing.first, 400);
  EXPECT_EQ(missing.second, "invalid args `artist` for command `get_lyrics`: command get_lyrics missing required key artist");
}

TEST_F(OnlineBridgeTest, ImportsASpotifyLinkAndACsvIntoPlaylists) {
  site_.on("/embed/playlist/37i9dQZF1DXcBWIGoYBM5M",
           Answer{200, fixture_text(IMPORT_FIXTURES "/embed_playlist.html"), "text/html; charset=utf-8"});
  json::Value linked = answer("import_spotify_playlist", R"({"url":"https://open.spotify.com/playlist/37i9dQZF1DXcBWIGoYBM5M?si=a"})");
  ASSERT_TRUE(linked.is_array());
  ASSERT_EQ(linked.as_array().size(), 2u);
  EXPECT_EQ(linked.as_array()[0].find("name")->as_string(), "Road Trip");
  // The answer is a pair, the playlist and then its tracks. It lists all six tracks built from the
  // page, including one whose id repeats.
  EXPECT_EQ(linked.as_array()[1].as_array().size(), 6u);

  json::Value csv = answer("import_spotify_csv", R"({"csvText":)" + json_string(fixture_text(IMPORT_FIXTURES "/playlist.csv")) +
                                                     R"(,"playlistName":"My CSV"})");
  EXPECT_EQ(csv.as_array()[0].find("description")->as_string(), "Imported from Spotify CSV \u2022 Ad-Free C++ Playback");
  EXPECT_EQ(csv.as_array()[1].as_array().size(), 3u);

  json::Value playlists = answer("get_playlists", "{}");
  ASSERT_EQ(playlists.as_array().size(), 2u);
  // The later import is listed first. The link's playlist counts 5 where its import answered 6,
  // because the repeated track id is stored once.
  EXPECT_EQ(playlists.as_array()[0].find("name")->as_string(), "My CSV");
  EXPECT_EQ(playlists.as_array()[0].find("trackCount")->as_unsigned(), 3u);
  EXPECT_EQ(playlists.as_array()[1].find("trackCount")->as_unsigned(), 5u);

  // Import failures reach the page as status 400 with the bare message as the body, not as JSON.
  auto invalid = app_->invoke("import_spotify_playlist", R"({"url":"not a link"})");
  EXPECT_EQ(invalid, answered(400, ("Link Spotify tidak valid. Contoh: https://open.spotify.com/playlist/...")));
  auto empty = app_->invoke("import_spotify_csv", R"({"csvText":"\n","playlistName":""})");
  EXPECT_EQ(empty, answered(400, ("File CSV kosong.")));
}

}  // namespace
}  // namespace morvanta
