// The Spotify link import: playlist ids in links, the embed page's data, and the
// import end to end against a loopback stand-in for the embed pages.
#include <gtest/gtest.h>

#include "fake_site.h"
#include "fixture_text.h"
#include "gzip_body.h"
#include "raw_answer_server.h"
#include "spotify_import/embed_playlist.h"
#include "spotify_import/spotify_link.h"
#include "test_support.h"

namespace morvanta::spotify_import {
namespace {

using tubelink::testing::Answer;
using tubelink::testing::FakeSite;
using tubelink::testing::gzip;

std::string fixture(const std::string& name) {
  return test_support::fixture_text(std::string(IMPORT_FIXTURES) + "/" + name);
}

// An embed page whose data script holds `json`.
std::string page_with(const std::string& json) {
  // The JSON is spliced in without escaping or checking, so tests can also pass broken text
  // through it.
  return R"(<html><script id="__NEXT_DATA__" type="application/json">)" + json + "</script></html>";
}
// The entity sits at props.pageProps.state.data.entity. The five closing braces match the five
// objects opened here, so the argument has to be complete and balanced by itself.
std::string entity_page(const std::string& entity) {
  return page_with(R"({"props":{"pageProps":{"state":{"data":{"entity":)" + entity + "}}}}}");
}

// In a web link the id ends at `?`, `#`, `/` or `&`; in the `spotify:` form it ends at the next
// colon, and spaces around it are trimmed. An empty id in the `spotify:` form does not end the
// search: the case with a double colon goes on to find the web link behind it.
TEST(FindPlaylistIdTest, ReadsTheLinkForms) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"https://open.spotify.com/playlist/37i9dQZF1DXcBWIGoYBM5M", "37i9dQZF1DXcBWIGoYBM5M"},
      {"  https://open.spotify.com/playlist/abc123?si=xyz&pt=1  ", "abc123"},
      {"https://open.spotify.com/playlist/abc123#top", "abc123"},
      {"https://open.spotify.com/playlist/abc123/extra", "abc123"},
      {"https://open.spotify.com/intl-id/playlist/abc123&x", "abc123"},
      {"spotify:playlist:abc123", "abc123"},
      {"spotify:playlist:abc123:more:text", "abc123"},
      {"spotify:playlist: abc123 :x", "abc123"},
      {"spotify:playlist:", std::nullopt},
      {"spotify:playlist::https://open.spotify.com/playlist/fromweb", "fromweb"},
      {"https://open.spotify.com/album/abc123", std::nullopt},
      {"https://open.spotify.com/playlist/", std::nullopt},
      {"https://open.spotify.com/playlist/?si=1", std::nullopt},
      {"", std::nullopt},
      // Only an id of the service's shape reaches the request address.
      {"https://open.spotify.com/playlist/..%2F..%2Fadmin", std::nullopt},
      {"https://open.spotify.com/playlist/a b", std::nullopt},
      {"spotify:playlist:abc\u00e9", std::nullopt},
  };
  // An id with a character outside the allowed shape is refused whole, not cut at that character:
  // `a b` gives nothing, not `a`.
  for (const auto& [link, id] : cases) EXPECT_EQ(find_playlist_id(link), id) << link;
}

TEST(ReadEmbedPageTest, BuildsOneTrackPerEntryWithATitle) {
  auto playlist = read_embed_page(fixture("embed_playlist.html"), "37i9dQZF1DXcBWIGoYBM5M");
  ASSERT_TRUE(playlist) << playlist.error();
  EXPECT_EQ(playlist->name, "Road Trip");
  EXPECT_EQ(playlist->coverUrl, "https://image.example/cover640.jpg");
  struct Expected {
    const char* id;
    const char* title;
    const char* artist;
    std::uint64_t duration_ms;
  };
  // An id is sp_ and what follows the last colon of the entry's uri; a uri without a colon is used
  // whole, and one that ends with a colon leaves just sp_. An entry without a uri gets the
  // playlist id and a number instead. The same song listed twice appears twice here, as the first
  // and fourth entries show, so ids are not unique in this list.
  const Expected expected[] = {
      {"sp_4uLU6hMCjMI75M1A2tKUQC", "Never Gonna Give You Up", "Rick Astley", 213573},
      {"sp_37i9dQZF1DXcBWIGoYBM5M_2", "No Uri Song", "Someone, Else", 200000},
      {"sp_0VjIjW4GlUZAMYd2vXMi3b", "Blinding Lights", "Unknown Artist", 200000},
      {"sp_4uLU6hMCjMI75M1A2tKUQC", "Never Gonna Give You Up", "Rick Astley", 200000},
      {"sp_", "Ends With Colon", "", 200000},
      {"sp_plainkey", "No Colon", "Unknown Artist", 200000},
  };
  ASSERT_EQ(playlist->tracks.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    const Track& t = playlist->tracks[i];
    EXPECT_EQ(t.id, expected[i].id);
    EXPECT_EQ(t.title, expected[i].title);
    EXPECT_EQ(t.artist, expected[i].artist);
    EXPECT_EQ(t.durationMs, expected[i].duration_ms);
    // Album and cover are the playlist's own name and picture, the same for every track in it.
    EXPECT_EQ(t.album, "Road Trip");
    EXPECT_EQ(t.coverUrl, "https://image.example/cover640.jpg");
    EXPECT_EQ(t.source, "ytmusic");
    EXPECT_EQ(t.qualityTier, "HIGH");
    EXPECT_EQ(t.codec, "OPUS");
    EXPECT_EQ(t.sampleRate, 48000u);
    EXPECT_EQ(t.bitDepth, std::nullopt);
    EXPECT_EQ(t.bitrateKbps, 256u);
    EXPECT_EQ(t.localPath, std::nullopt);
    EXPECT_FALSE(t.isDownloaded || t.isLiked);
  }
}

// A name that is not text gives the default name. For the cover, the first entry of
// coverArt.sources decides if there is one: a url of 7 gives no cover at all, without trying
// visualIdentity. That second place is used when coverArt is absent or its list is empty. With a
// repeated key the last value wins, so the name is "B".
TEST(ReadEmbedPageTest, NameAndCoverFallBacks) {
  struct Case {
    const char* entity;
    const char* name;
    const char* cover;
  };
  // Each entity text below ends in a comma with its object still open; this list and the closing
  // brace added in the loop complete it.
  const char* tracks = R"("trackList":[{"title":"T"}])";
  const Case cases[] = {
      {R"({"name":5,"visualIdentity":{"image":[{"url":"https://v/1"}]},)", "Spotify Imported Playlist", "https://v/1"},
      {R"({"name":"N","coverArt":{"sources":[{"url":7}]},"visualIdentity":{"image":[{"url":"https://v/1"}]},)", "N", ""},
      {R"({"name":"N","coverArt":{"sources":[]},"visualIdentity":{"image":[{"url":"https://v/1"}]},)", "N",
       "https://v/1"},
      {R"({"name":"A","name":"B",)", "B", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entity);
    auto playlist = read_embed_page(entity_page(std::string(c.entity) + tracks + "}"), "pid");
    ASSERT_TRUE(playlist) << playlist.error();
    EXPECT_EQ(playlist->name, c.name);
    EXPECT_EQ(playlist->coverUrl, c.cover);
    EXPECT_EQ(playlist->tracks.at(0).coverUrl, c.cover);
  }
}

// The cases follow the way into the page: no data script, a script that never closes, text that is
// not JSON, no entity, and then a track list without a usable entry. A list that is absent, not an
// array, empty, or made up of blank and non-text titles gives one and the same message.
TEST(ReadEmbedPageTest, AnswersEachFailureWithItsText) {
  const std::pair<std::string, std::string> cases[] = {
      {"<html>private</html>",
       "Playlist tidak ditemukan atau bersifat Private. Ubah ke Public atau pakai Import CSV."},
      {R"(<script id="__NEXT_DATA__" type="application/json">{"props":{})", "Gagal mem-parse data playlist Spotify."},
      {page_with("{not json"), "JSON Spotify tidak valid: "},
      {page_with(R"({"props":{"pageProps":{"state":{"data":{}}}}})"), "Data playlist kosong atau private."},
      {entity_page(R"({"name":"N"})"), "Playlist Spotify kosong atau tidak dapat dibaca."},
      {entity_page(R"({"name":"N","trackList":{}})"), "Playlist Spotify kosong atau tidak dapat dibaca."},
      {entity_page(R"({"name":"N","trackList":[]})"), "Playlist Spotify kosong atau tidak dapat dibaca."},
      {entity_page(R"({"name":"N","trackList":[{"title":" "},{"title":3},{}]})"),
       "Playlist Spotify kosong atau tidak dapat dibaca."},
  };
  for (const auto& [page, text] : cases) {
    SCOPED_TRACE(page);
    auto playlist = read_embed_page(page, "pid");
    ASSERT_FALSE(playlist);
    // Compared by its start, because the message for invalid JSON goes on with the parser's own
    // detail.
    EXPECT_TRUE(playlist.error().starts_with(text)) << playlist.error();
  }
}

// The database from the base class and the site are both new for each test, so neither stored
// playlists nor recorded requests carry over.
class SpotifyImportTest : public morvanta::testing::DatabaseTest {
 protected:
  FakeSite site_;
  // Just the address is given, so the other settings, such as the stall limit, keep their defaults
  // unless a test changes them.
  SpotifySource source() const { return {site_.base()}; }
};

TEST_F(SpotifyImportTest, StoresThePlaylistAndAnswersEveryBuiltTrack) {
  // A 404 page that carries the data script is read like any other.
  site_.on("/embed/playlist/37i9dQZF1DXcBWIGoYBM5M", Answer{404, fixture("embed_playlist.html"), "text/html"});
  // The link supplies no more than the id: the request goes to the source's address, and the
  // `?si=1` part is not passed on, as the recorded target shows.
  auto imported = import_spotify_playlist(*db_, source(), "https://open.spotify.com/playlist/37i9dQZF1DXcBWIGoYBM5M?si=1");
  ASSERT_TRUE(imported) << imported.error();
  auto seen = site_.seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].target, "/embed/playlist/37i9dQZF1DXcBWIGoYBM5M");
  EXPECT_EQ(seen[0].headers.find("User-Agent")->second, std::string(kEmbedUserAgent));

  EXPECT_EQ(imported->playlist.name, "Road Trip");
  EXPECT_EQ(imported->playlist.description, "Imported from Spotify \u2022 Ad-Free C++ Playback");
  EXPECT_EQ(imported->playlist.coverUrl, "https://image.example/cover640.jpg");
  // The answered playlist still says zero tracks although six are answered beside it, and the JSON
  // below carries the same zero.
  EXPECT_EQ(imported->playlist.trackCount, 0u);
  EXPECT_EQ(imported->tracks.size(), 6u);

  auto stored = get_playlist_tracks(*db_, imported->playlist.id);
  ASSERT_TRUE(stored) << stored.error();
  std::vector<std::string> ids;
  for (const auto& t : *stored) ids.push_back(t.id);
  // Five ids are stored for six answered tracks: the song listed twice has one id and keeps its
  // first place in the playlist.
  EXPECT_EQ(ids, (std::vector<std::string>{"sp_4uLU6hMCjMI75M1A2tKUQC", "sp_37i9dQZF1DXcBWIGoYBM5M_2",
                                           "sp_0VjIjW4GlUZAMYd2vXMi3b", "sp_", "sp_plainkey"}));
  auto playlists = get_playlists(*db_);
  ASSERT_TRUE(playlists);
  ASSERT_EQ(playlists->size(), 1u);
  EXPECT_EQ(playlists->at(0).coverUrl, "https://image.example/cover640.jpg");

  // The JSON is an array of two elements, the playlist object and then the array of tracks. The
  // final `}]]` closes the last track, the track array and the outer array.
  std::string json = playlist_import_to_json(*imported);
  EXPECT_TRUE(json.starts_with(R"([{"id":")" + imported->playlist.id + R"(","name":"Road Trip",)")) << json;
  EXPECT_NE(json.find(R"("trackCount":0,"createdAt":")"), std::string::npos);
  EXPECT_NE(json.find(R"(},[{"id":"sp_4uLU6hMCjMI75M1A2tKUQC","title":"Never Gonna Give You Up")"), std::string::npos);
  EXPECT_TRUE(json.ends_with("}]]"));
}

// The failures come from three stages: the link, the page's data script and the track list. The
// playlist count is checked after all of them, so a playlist created before its tracks were read
// would show up.
TEST_F(SpotifyImportTest, FailuresStoreNothing) {
  site_.on("/embed/playlist/private1", Answer{200, "<html>no data</html>", "text/html"});
  site_.on("/embed/playlist/empty1", Answer{200, entity_page(R"({"name":"E","trackList":[]})"), "text/html"});
  const std::pair<std::string, std::string> cases[] = {
      {"spotify:playlist:", std::string(kInvalidLinkText)},
      {"https://open.spotify.com/playlist/private1",
       "Playlist tidak ditemukan atau bersifat Private. Ubah ke Public atau pakai Import CSV."},
      {"spotify:playlist:empty1", "Playlist Spotify kosong atau tidak dapat dibaca."},
  };
  for (const auto& [link, text] : cases) {
    auto imported = import_spotify_playlist(*db_, source(), link);
    ASSERT_FALSE(imported) << link;
    EXPECT_EQ(imported.error(), text);
  }
  EXPECT_EQ(get_playlists(*db_)->size(), 0u);
  EXPECT_EQ(kInvalidLinkText, "Link Spotify tidak valid. Contoh: https://open.spotify.com/playlist/...");

  // The import is expected to find nothing listening on port 1, so the connection itself fails.
  // That has its own opening text, distinct from the one for an answer whose body cannot be read.
  auto unreachable = import_spotify_playlist(*db_, {"http://127.0.0.1:1"}, "spotify:playlist:abc");
  ASSERT_FALSE(unreachable);
  EXPECT_TRUE(unreachable.error().starts_with("Gagal mengakses Spotify: error connecting: ")) << unreachable.error();
}

// A small gzip answer that unpacks to a good page and megabytes of padding.
TEST_F(SpotifyImportTest, APageThatUnpacksPastTheLimitIsABodyThatCannotBeRead) {
  // The good page comes first and 16 MiB of spaces follow, twice the limit of 8388608 bytes.
  // Cutting the text off at the limit would leave a page that parses, so the import has to fail
  // instead of using what it has.
  const std::string bomb = gzip(fixture("embed_playlist.html") + std::string(16 << 20, ' '));
  // Keeps the case meaningful: the bytes sent stay far below the limit, so just a count of the
  // unpacked bytes can trip it.
  ASSERT_LT(bomb.size(), 64u << 10);
  site_.on("/embed/playlist/37i9dQZF1DXcBWIGoYBM5M", Answer{200, bomb, "text/html", {{"Content-Encoding", "gzip"}}});
  auto imported = import_spotify_playlist(*db_, source(), "spotify:playlist:37i9dQZF1DXcBWIGoYBM5M");
  ASSERT_FALSE(imported);
  EXPECT_EQ(imported.error(), "Gagal membaca respons Spotify: response body too large: more than 8388608 bytes");
  EXPECT_EQ(get_playlists(*db_)->size(), 0u);
}

TEST_F(SpotifyImportTest, APageCutShortAfterItsStatusLineIsABodyThatCannotBeRead) {
  // The first body is far shorter than its stated 5000 bytes. The second sends its whole first
  // chunk, hexadecimal 10 being 16 bytes, but never the closing zero-length chunk. The third has
  // the right length, eight bytes, and fails when it is unpacked.
  const char* answers[] = {
      "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 5000\r\n\r\n<html><script id=",
      "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nTransfer-Encoding: chunked\r\n\r\n10\r\n<html><script id",
      "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 8\r\n\r\nnot gzip",
  };
  for (const char* answer : answers) {
    SCOPED_TRACE(answer);
    test_support::RawAnswerServer server(answer);
    auto imported = import_spotify_playlist(*db_, {server.base()}, "spotify:playlist:abc");
    ASSERT_FALSE(imported);
    EXPECT_TRUE(imported.error().starts_with("Gagal membaca respons Spotify: error decoding response body: "))
        << imported.error();
  }
  // All three answers had a good status line, which must not be enough to create a playlist.
  EXPECT_EQ(get_playlists(*db_)->size(), 0u);
}

// The server sends what it has and then nothing, holding the connection open.
TEST_F(SpotifyImportTest, AStalledBodyIsABodyThatCannotBeReadAndEndsAtTheStallLimit) {
  const std::string header = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n";
  // The silence starts at a different point each time: after 1000 of 200000 bytes, six bytes into
  // a chunk of hexadecimal 400 (1024), right after the headers, and before anything is sent. The
  // opening text depends on whether a status line arrived, so the last case reads as a failed
  // access, not a failed body.
  const std::pair<std::string, const char*> cases[] = {
      {header + "Content-Length: 200000\r\n\r\n" + std::string(1000, ' '), "Gagal membaca respons Spotify: "},
      {header + "Transfer-Encoding: chunked\r\n\r\n400\r\n<html>", "Gagal membaca respons Spotify: "},
      {header + "Content-Length: 200000\r\n\r\n", "Gagal membaca respons Spotify: "},
      {"", "Gagal mengakses Spotify: "},  // not even a status line
  };
  for (const auto& [answer, prefix] : cases) {
    // Shortens the trace, since the first answer carries a thousand spaces; an empty answer is
    // fine, as position 0 is valid in an empty string.
    SCOPED_TRACE(answer.substr(0, 60));
    test_support::RawAnswerServer server(answer, test_support::RawAnswerServer::Then::Hold);
    SpotifySource source{server.base()};
    // Short enough that the four cases together wait little more than a second. The value returns
    // in the expected message as "300 ms", so the two must be changed together.
    source.stallLimit = std::chrono::milliseconds(300);
    auto imported = import_spotify_playlist(*db_, source, "spotify:playlist:abc");
    ASSERT_FALSE(imported);
    // The stall limit ended it, not the overall limit of a minute.
    EXPECT_EQ(imported.error(), std::string(prefix) + "operation timed out: nothing received for 300 ms");
  }
  EXPECT_EQ(get_playlists(*db_)->size(), 0u);
}

}  // namespace
}  // namespace morvanta::spotify_import
