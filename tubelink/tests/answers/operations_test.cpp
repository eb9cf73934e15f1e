// The search, radio, details and lyrics operations end to end, against a loopback
// stand-in for the service.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "fake_site.h"
#include "tubelink/music_details.h"
#include "tubelink/music_search.h"

namespace tubelink {
namespace {

using testing::Answer;
using testing::TestRig;

// A file that cannot be opened yields an empty string, not an error, so a wrong name shows up
// later as a failed assertion on the operation's result. ANSWER_FIXTURES has to be defined by the
// build as a string holding the directory.
std::string fixture(const std::string& name) {
  std::ifstream in(std::string(ANSWER_FIXTURES) + "/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Stream buffer iterators keep whitespace, which matters because the tests search the reports for
// exact text with double spaces in it.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The members a request body holds after its "context".
std::string body_members(const std::string& body) {
  // The marker is the end of the context object, so the cut does not depend on the context members
  // before it.
  auto end_of_context = body.find(R"("user":{"lockedSafetyMode":false}})");
  // 34 is the length of the marker, its two closing braces included, so the result starts with the
  // comma before the next member and ends with the body's own closing brace. Without the marker
  // the whole body comes back, and the failed comparison then prints it in full.
  return end_of_context == std::string::npos ? body : body.substr(end_of_context + 34);
}

constexpr const char* kSearchPath = "/youtubei/v1/search";
constexpr const char* kNextPath = "/youtubei/v1/next";
constexpr const char* kBrowsePath = "/youtubei/v1/browse";
// Answers are registered under the bare path, but seen() is asked for the path with this query
// string. It is a std::string so that adding it to the const char* paths concatenates.
const std::string kSeen = "?prettyPrint=false";

// The query has a leading space, a doubled space and a quote to show that the text is neither
// trimmed nor collapsed; only the quote is escaped for JSON.
TEST(MusicSearchTracksTest, SendsTheQueryAndSongsFilterAndAnswersTheFirstPage) {
  TestRig rig;
  rig.serve_home();
  rig.site.on(kSearchPath, Answer{200, fixture("search_composite.json")});
  auto result = music_search_tracks(rig.client()->new_query(), " daft  punk\"");
  ASSERT_TRUE(result) << result.error().display();
  auto sent = rig.site.seen(kSearchPath + kSeen);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(body_members(sent[0].body),
            R"(,"query":" daft  punk\"","params":"EgWKAQIIAWoQEAMQBBAJEAoQBRAREBAQFQ%3D%3D"})");
  // ASSERT stops the test here if the count is off, since the lines below index up to items[4].
  ASSERT_EQ(result->items.size(), 5u);
  EXPECT_EQ(result->items[0].id, "card1video");
  EXPECT_EQ(result->items[4].trackType, TrackType::Episode);
  EXPECT_EQ(result->continuationToken, "SHELF_TOKEN");
  EXPECT_EQ(result->correctedQuery, "daft punk");
  EXPECT_EQ(result->visitorData, "CgtWSVNJVE9SMTIz");

  // The dropped shelf item is a warning: a report of level WRN, and the call still answers.
  auto reports = rig.reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].filename().string().find("WRN"), std::string::npos);
  std::string report = read_file(reports[0]);
  // The operation name holds the query with its quote, and the report escapes that quote once more
  // as JSON, hence the backslash in the searched text.
  EXPECT_NE(report.find("\"operation\": \"music_search_tracks( daft  punk\\\")\""), std::string::npos);
  EXPECT_NE(report.find("error deserializing item: "), std::string::npos);
}

// The same fixture answers normally in the test above, where its dropped item is only a warning.
// With strict set, that warning turns the whole call into an error.
TEST(MusicSearchTracksTest, StrictQueryFailsOnWarnings) {
  TestRig rig;
  rig.serve_home();
  rig.site.on(kSearchPath, Answer{200, fixture("search_composite.json")});
  auto query = rig.client()->new_query();
  query.strict = true;
  auto result = music_search_tracks(query, "daft punk");
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().display(), "extraction error: warnings during deserialization/mapping");
}

// attempts counts all requests seen by the site, the first one included, so 3 means the call was
// repeated twice and 1 that it was not repeated.
struct FailureCase {
  const char* name;
  Answer answer;
  std::string error;
  std::size_t attempts;
};

// A body that arrives with status 200 but cannot be used is requested again, up to three times in
// all, while a 404 is final at once and its error names the query.
TEST(MusicSearchTracksTest, FailuresAndTheirRetries) {
  const FailureCase cases[] = {
      {"no tab",
       {200, R"({"contents": {"tabbedSearchResultsRenderer": {"tabs": []}}})"},
       "extraction error: invalid data from YT: no tab",
       3},
      {"unreadable root",
       {200, R"({"contents": {}})"},
       "extraction error: invalid data from YT: missing field `tabbedSearchResultsRenderer`",
       3},
      {"not found", {404, ""}, "extraction error: content `abc` was not found (404)", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new rig for each case starts the request count at zero; a shared one would add up attempts
    // across cases.
    TestRig rig;
    rig.serve_home();
    rig.site.on(kSearchPath, c.answer);
    auto result = music_search_tracks(rig.client()->new_query(), "abc");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().display(), c.error);
    EXPECT_EQ(rig.site.seen(kSearchPath + kSeen).size(), c.attempts);
  }
}

// An empty section list is a valid, empty answer and writes no report, unlike an empty tab list,
// which is the "no tab" error above. The empty query is accepted as well.
TEST(MusicSearchTracksTest, FirstTabWithoutSectionsAnswersNoItems) {
  TestRig rig;
  rig.serve_home();
  rig.site.on(kSearchPath, Answer{200, R"({"contents": {"tabbedSearchResultsRenderer": {"tabs": [
                                      {"tabRenderer": {"content": {"sectionListRenderer": {"contents": []}}}}]}}})"});
  auto result = music_search_tracks(rig.client()->new_query(), "");
  ASSERT_TRUE(result) << result.error().display();
  EXPECT_TRUE(result->items.empty());
  EXPECT_TRUE(rig.reports().empty());
}

// Begins without a comma and ends with the body's closing brace, so the text put before it must
// end in a comma. Radio and details requests share this tail.
const std::string kWatchNextOptions =
    R"("enable_persistent_playlist_panel":true,"is_audio_only":true,"tuner_setting_value":"AUTOMIX_SETTING_NORMAL"})";

// The playlist id is "RDAMVM" followed by the track id, so h5EofwRzit0 becomes RDAMVMh5EofwRzit0.
// The report names the operation music_radio with that playlist id, not music_radio_track with the
// track id.
TEST(MusicRadioTest, TrackRadioAsksForItsRadioPlaylistAndMapsTheQueue) {
  TestRig rig;
  rig.serve_home();
  rig.site.on(kNextPath, Answer{200, fixture("watch_next.json")});
  auto result = music_radio_track(rig.client()->new_query(), "h5EofwRzit0");
  ASSERT_TRUE(result) << result.error().display();
  auto sent = rig.site.seen(kNextPath + kSeen);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(body_members(sent[0].body),
            R"(,"playlist_id":"RDAMVMh5EofwRzit0","params":"wAEB8gECeAE%3D",)" + kWatchNextOptions);
  ASSERT_EQ(result->items.size(), 2u);
  EXPECT_EQ(result->items[0].id, "h5EofwRzit0");
  EXPECT_EQ(result->items[1].viewCount, 1500000u);
  EXPECT_EQ(result->continuationToken, "RADIO_NEXT");
  EXPECT_EQ(result->count, std::nullopt);

  auto reports = rig.reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(read_file(reports[0]).find("\"operation\": \"music_radio(RDAMVMh5EofwRzit0)\""), std::string::npos);
}

// A well-formed answer without tabs means the content does not exist, so it is neither retried nor
// reported. The error names the id the caller passed.
TEST(MusicRadioTest, NoQueueIsNotFoundWithoutRetry) {
  TestRig rig;
  rig.serve_home();
  rig.site.on(kNextPath, Answer{200, R"({"contents": {"singleColumnMusicWatchNextResultsRenderer": {"tabbedRenderer":
                                    {"watchNextTabbedResultsRenderer": {"tabs": []}}}}})"});
  auto radio = music_radio(rig.client()->new_query(), "RDAMVMx");
  ASSERT_FALSE(radio);
  EXPECT_EQ(radio.error().display(), "extraction error: content `RDAMVMx` was not found (no content)");
  auto details = music_details(rig.client()->new_query(), "vid");
  ASSERT_FALSE(details);
  EXPECT_EQ(details.error().display(), "extraction error: content `vid` was not found (no content)");
  // One request from each of the two calls; a retry in either would raise the count.
  EXPECT_EQ(rig.site.seen(kNextPath + kSeen).size(), 2u);
  EXPECT_TRUE(rig.reports().empty());
}

// A single request supplies the track and both ids. It differs from the radio request in sending
// video_id in place of playlist_id and params.
TEST(MusicDetailsTest, AnswersTheTrackAndItsLyricsAndRelatedIds) {
  TestRig rig;
  rig.serve_home();
  rig.site.on(kNextPath, Answer{200, fixture("watch_next.json")});
  auto result = music_details(rig.client()->new_query(), "h5EofwRzit0");
  ASSERT_TRUE(result) << result.error().display();
  auto sent = rig.site.seen(kNextPath + kSeen);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(body_members(sent[0].body), R"(,"video_id":"h5EofwRzit0",)" + kWatchNextOptions);
  EXPECT_EQ(result->track.id, "h5EofwRzit0");
  EXPECT_EQ(result->track.artistId, "UCdaftMain");
  EXPECT_EQ(result->lyricsId, "MPLYt_lucky");
  EXPECT_EQ(result->relatedId, "MPTRt_lucky");
}

// The id goes out as browseId with nothing after it, and the body check includes the newline to
// show that line breaks survive.
TEST(MusicLyricsTest, AnswersTheLyricsShelf) {
  TestRig rig;
  rig.serve_home();
  rig.site.on(kBrowsePath, Answer{200, fixture("lyrics.json")});
  auto result = music_lyrics(rig.client()->new_query(), "MPLYt_lucky");
  ASSERT_TRUE(result) << result.error().display();
  auto sent = rig.site.seen(kBrowsePath + kSeen);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(body_members(sent[0].body), R"(,"browseId":"MPLYt_lucky"})");
  EXPECT_EQ(result->footer, "Source: LyricFind");
  EXPECT_TRUE(result->body.starts_with("Like the legend of the phoenix\n"));
  EXPECT_TRUE(rig.reports().empty());
}

// A message in place of the lyrics is final and its text ends up in the error, while an answer
// with neither message nor shelf counts as invalid data and is tried again.
TEST(MusicLyricsTest, MessageIsNotFoundAndMissingShelfIsRetriedNoContent) {
  TestRig rig;
  rig.serve_home();
  rig.site.on(kBrowsePath, Answer{200, fixture("lyrics_message.json")});
  auto message = music_lyrics(rig.client()->new_query(), "MPLYt_x");
  ASSERT_FALSE(message);
  EXPECT_EQ(message.error().display(), "extraction error: content `MPLYt_x` was not found (Lyrics not available)");
  EXPECT_EQ(rig.site.seen(kBrowsePath + kSeen).size(), 1u);

  // Replaces the answer on the same site, whose log of earlier requests is kept.
  rig.site.on(
      kBrowsePath,
      Answer{200, R"({"contents": {"sectionListRenderer": {"contents": [{"musicDescriptionShelfRenderer": null}]}}})"});
  auto empty = music_lyrics(rig.client()->new_query(), "MPLYt_x");
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error().display(), "extraction error: invalid data from YT: no content");
  // One request from the first call plus three attempts from the second.
  EXPECT_EQ(rig.site.seen(kBrowsePath + kSeen).size(), 4u);
}

}  // namespace
}  // namespace tubelink
