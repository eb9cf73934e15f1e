/*
 * Fixes the JSON text of a track, the messages its reader gives for bad input and the values used
 * when a database column cannot be read. The JSON tests start from kFullJson and its counterpart
 * full_track, and with_member derives faulty variants from that text. The row tests feed
 * track_from_row from a literal SELECT instead of a table, so a value is tied to its field by
 * column position alone.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "common/json_value.h"
#include "db/sqlite.h"
#include "db/track.h"
#include "test_tracks.h"

using namespace morvanta;

namespace {

// Must match full_track field by field, and key order and spacing count, because the writer's
// output is compared with this text as a whole.
constexpr const char* kFullJson =
    R"({"id":"local_1","title":"T \"q\"","artist":"A","album":"B","durationMs":1000,"coverUrl":"",)"
    R"("source":"local","qualityTier":"HI-RES","codec":"FLAC","sampleRate":96000,"bitDepth":24,)"
    R"("bitrateKbps":3000,"localPath":"/m/a.flac","isDownloaded":true,"isLiked":false})";

// coverUrl and isLiked keep their defaults, which the JSON text shows as an empty string and
// false.
Track full_track() {
  Track t;
  t.id = "local_1";
  t.title = "T \"q\"";
  t.artist = "A";
  t.album = "B";
  t.durationMs = 1000;
  t.source = "local";
  t.qualityTier = "HI-RES";
  t.codec = "FLAC";
  t.sampleRate = 96000;
  t.bitDepth = 24;
  t.bitrateKbps = 3000;
  t.localPath = "/m/a.flac";
  t.isDownloaded = true;
  return t;
}

// Folds success and failure into one string for table tests. The prefix on parse errors keeps a
// malformed test text from passing for a message of read_track.
std::string read_outcome(const std::string& text) {
  auto v = json::parse(text);
  if (!v) return "parse error: " + v.error();
  auto t = read_track(*v);
  return t ? "ok" : t.error();
}

// The full JSON with one member replaced (or removed when `value` is empty).
std::string with_member(const std::string& key, const std::string& value) {
  auto v = *json::parse(kFullJson);
  auto& members = v.as_object();
  for (auto it = members.begin(); it != members.end(); ++it) {
    if (it->first != key) continue;
    if (value.empty())
      members.erase(it);
    else
      it->second = *json::parse(value);
    // Erasing may invalidate the iterator, so the loop must not go on after the change.
    break;
  }
  return json::to_text(v);
}

}  // namespace

TEST(TrackJson, WritesEveryKeyInOrderWithoutWhitespace) {
  EXPECT_EQ(track_to_json(full_track()), kFullJson);
  Track bare = test_support::service_track();
  // Optional fields without a value are written as null, not left out.
  EXPECT_EQ(track_to_json(bare),
            R"({"id":"dQw4w9WgXcQ","title":"Never Gonna Give You Up","artist":"Rick Astley",)"
            R"("album":"Whenever You Need Somebody","durationMs":213000,"coverUrl":"https://i.ytimg.com/vi/x/hq.jpg",)"
            R"("source":"ytmusic","qualityTier":"HIGH","codec":"OPUS","sampleRate":null,"bitDepth":null,)"
            R"("bitrateKbps":null,"localPath":null,"isDownloaded":false,"isLiked":false})");
  EXPECT_EQ(tracks_to_json({}), "[]");
  EXPECT_EQ(tracks_to_json({full_track(), full_track()}), std::string("[") + kFullJson + "," + kFullJson + "]");
}

TEST(TrackJson, ReadsWhatItWrites) {
  auto v = json::parse(kFullJson);
  auto t = read_track(*v);
  ASSERT_TRUE(t) << t.error();
  EXPECT_EQ(*t, full_track());
}

TEST(TrackJson, ReaderMessages) {
  struct Case {
    std::string text;
    const char* expected;
  };
  // Integers outside the range give "invalid value", as 256 does for a u8, while a fraction or
  // another type gives "invalid type". An optional field such as localPath may be missing, a
  // required one such as codec may not. An array is read by position and needs all 15 elements.
  for (const Case& c : std::vector<Case>{
           {with_member("isLiked", ""), "missing field `isLiked`"},
           {with_member("codec", "") , "missing field `codec`"},
           {with_member("bitDepth", "256"), "invalid value: integer `256`, expected u8"},
           {with_member("bitDepth", "null"), "ok"},
           {with_member("sampleRate", "-1"), "invalid value: integer `-1`, expected u32"},
           {with_member("isLiked", "1"), "invalid type: integer `1`, expected a boolean"},
           {with_member("durationMs", "-1"), "invalid value: integer `-1`, expected u64"},
           {with_member("durationMs", "2.5"), "invalid type: floating point `2.5`, expected u64"},
           {with_member("title", "null"), "invalid type: null, expected a string"},
           {with_member("localPath", "7"), "invalid type: integer `7`, expected a string"},
           {with_member("localPath", ""), "ok"},
           {"[]", "invalid length 0, expected struct Track with 15 elements"},
           {R"(["a","b","c","d",1,"","local","HIGH","FLAC",null,null,null,null,true,false])", "ok"},
           {R"(["a","b","c"])", "invalid length 3, expected struct Track with 15 elements"},
           {"\"x\"", "invalid type: string \"x\", expected struct Track"},
           {"null", "invalid type: null, expected struct Track"},
           {"7", "invalid type: integer `7`, expected struct Track"},
       }) {
    EXPECT_EQ(read_outcome(c.text), c.expected) << c.text;
  }
}

TEST(TrackJson, FirstMissingFieldInTableOrder) {
  // Lacking both title and codec names title.
  auto v = *json::parse(with_member("codec", ""));
  auto& members = v.as_object();
  // with_member takes out a single key, so the second one is removed from the parsed value
  // directly.
  std::erase_if(members, [](const auto& m) { return m.first == "title"; });
  EXPECT_EQ(read_track(v).error(), "missing field `title`");
}

TEST(TrackJson, UnknownAndCaseVariantKeysAreSkipped) {
  std::string text = kFullJson;
  // Position 1 is just after the opening brace, so text that ends in a comma keeps the object well
  // formed.
  text.insert(1, R"("extra":{"deep":[1,2]},"IsLiked":"yes",)");
  EXPECT_EQ(read_outcome(text), "ok");
  // A key that differs in case does not stand in for the real one, so the field still counts as
  // missing.
  std::string only_variant = with_member("isLiked", "");
  only_variant.insert(1, R"("IsLiked":false,)");
  EXPECT_EQ(read_outcome(only_variant), "missing field `isLiked`");
}

TEST(TrackRow, UnreadableColumnsTakeTheirFallbacks) {
  auto conn = sql::Connection::open(":memory:");
  ASSERT_TRUE(conn);
  // The columns follow the field order of the JSON text, from id to isLiked. The text 'x' thus
  // lands in durationMs and gives 0, 300 lands in bitDepth, and 'yes' in isLiked counts as false
  // because it is not a number.
  auto stmt = conn->prepare(
      "SELECT NULL, 5, X'FF', 'album', 'x', NULL, NULL, NULL, NULL, 'rate', 300, NULL, NULL, 2, 'yes'");
  ASSERT_TRUE(stmt);
  // track_from_row reads the statement's current row, so the statement has to be stepped onto one
  // first.
  ASSERT_TRUE(*stmt->step());
  Track t = track_from_row(stmt->raw());
  EXPECT_EQ(t.id, "");
  EXPECT_EQ(t.title, "");   // an integer is not text
  EXPECT_EQ(t.artist, "");  // a blob is not text
  EXPECT_EQ(t.album, "album");
  EXPECT_EQ(t.durationMs, 0u);
  EXPECT_EQ(t.source, "ytmusic");
  EXPECT_EQ(t.qualityTier, "HIGH");
  EXPECT_EQ(t.codec, "OPUS");
  EXPECT_FALSE(t.sampleRate);
  EXPECT_EQ(t.bitDepth, std::optional<std::uint8_t>(44));  // 300 narrowed to 8 bits
  EXPECT_FALSE(t.localPath);
  EXPECT_TRUE(t.isDownloaded);  // any non-zero value
  EXPECT_FALSE(t.isLiked);
}

TEST(TrackRow, InvalidUtf8TextFallsBack) {
  auto conn = sql::Connection::open(":memory:");
  // CAST relabels the bytes as text without checking them, so the type is right and only the
  // encoding is wrong: C3 begins a two-byte character that 28 cannot complete, and FF never occurs
  // in UTF-8.
  auto stmt = conn->prepare("SELECT CAST(X'C328' AS TEXT), 't', 'a', 'b', 1, '', 'local', 'HI-RES', 'FLAC', "
                            "1, 2, 3, CAST(X'FF' AS TEXT), 0, 1");
  ASSERT_TRUE(*stmt->step());
  Track t = track_from_row(stmt->raw());
  EXPECT_EQ(t.id, "");
  // An optional field falls back to no value, where the id above falls back to an empty string.
  EXPECT_FALSE(t.localPath);
  EXPECT_EQ(t.source, "local");
  EXPECT_TRUE(t.isLiked);
}
