// The smart radio: the service's radio queue without its seed.
#include <gtest/gtest.h>

#include "music_fake.h"
#include "ytmusic/smart_radio.h"

namespace morvanta {
namespace {

using test_support::MusicFake;
using tubelink::testing::Answer;

// A watch-next answer whose queue holds one plain item per id.
std::string radio_answer(const std::vector<std::string>& ids) {
  // Each id also goes into the title and the thumbnail address, which lets a mapping test tell
  // where a value came from. A comma precedes each item but the first, so an empty list yields an
  // empty contents array and the answer stays valid JSON.
  std::string items;
  for (const auto& id : ids) {
    if (!items.empty()) items += ",";
    items += R"({"playlistPanelVideoRenderer":{"title":{"runs":[{"text":"Title )" + id +
             R"("}]},"longBylineText":{"runs":[{"text":"Artist"}]},"thumbnail":{"thumbnails":[{"url":"https://x/)" +
             id + R"(=w60","width":60,"height":60}]},"lengthText":{"runs":[{"text":"3:05"}]},"videoId":")" + id +
             R"("}})";
  }
  return R"({"contents":{"singleColumnMusicWatchNextResultsRenderer":{"tabbedRenderer":{"watchNextTabbedResultsRenderer":)"
         R"({"tabs":[{"tabRenderer":{"title":"Up next","content":{"musicQueueRenderer":{"content":{"playlistPanelRenderer":)"
         R"({"title":"Mix","contents":[)" +
         items + R"(]}}}}}}]}}}}})";
}

// One queue as the service sends it, and the ids that must remain, in order. The seed is the same
// for each case: seedSeed_01.
struct SeedCase {
  const char* name;
  std::vector<std::string> radio;
  std::vector<std::string> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SeedCase; failures then show the case's name.
void PrintTo(const SeedCase& c, std::ostream* os) { *os << c.name; }

class SmartRadioSeedTest : public ::testing::TestWithParam<SeedCase> {};

TEST_P(SmartRadioSeedTest, DropsEveryItemThatIsExactlyTheSeed) {
  MusicFake fake;
  fake.rig.site.on(test_support::kNextPath, Answer{200, radio_answer(GetParam().radio)});
  auto tracks = smart_radio(fake.music, "seedSeed_01");
  ASSERT_TRUE(tracks) << tracks.error();
  // Comparing whole id lists checks the order of the remaining tracks as well as which ones were
  // dropped.
  std::vector<std::string> ids;
  for (const auto& t : *tracks) ids.push_back(t.id);
  EXPECT_EQ(ids, GetParam().expected);
  // Answers are registered by plain path, but requests are looked up with their query string.
  // Exactly one request is expected, even when dropping the seed leaves no track.
  auto sent = fake.rig.site.seen(std::string(test_support::kNextPath) + "?prettyPrint=false");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NE(sent[0].body.find(R"("playlist_id":"RDAMVMseedSeed_01")"), std::string::npos);
}

// The seed is dropped wherever it stands and however often, but ids differing only in case are
// different videos. For only_seed and empty the result must be a successful empty list, not an
// error. The names become part of the test names, so they keep to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Queues, SmartRadioSeedTest,
    ::testing::Values(SeedCase{"seed_first", {"seedSeed_01", "aaaaaaaaaa1", "bbbbbbbbbb2"}, {"aaaaaaaaaa1", "bbbbbbbbbb2"}},
                      SeedCase{"seed_twice", {"aaaaaaaaaa1", "seedSeed_01", "bbbbbbbbbb2", "seedSeed_01"},
                               {"aaaaaaaaaa1", "bbbbbbbbbb2"}},
                      SeedCase{"other_case_kept", {"seedSeed_01", "SEEDSEED_01"}, {"SEEDSEED_01"}},
                      SeedCase{"only_seed", {"seedSeed_01"}, {}}, SeedCase{"empty", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SmartRadioTest, ItemsAreMappedLikeSearchResults) {
  MusicFake fake;
  fake.rig.site.on(test_support::kNextPath, Answer{200, radio_answer({"aaaaaaaaaa1"})});
  auto tracks = smart_radio(fake.music, "seedSeed_01");
  ASSERT_TRUE(tracks) << tracks.error();
  ASSERT_EQ(tracks->size(), 1u);
  // The length 3:05 becomes 3 * 60 + 5 = 185 seconds, or 185000 ms, and the thumbnail's =w60
  // suffix is replaced by the larger size. The queue item names no album, yet the track gets
  // "Single".
  EXPECT_EQ(track_to_json(tracks->front()),
            R"({"id":"aaaaaaaaaa1","title":"Title aaaaaaaaaa1","artist":"Artist","album":"Single","durationMs":185000,)"
            R"("coverUrl":"https://x/aaaaaaaaaa1=w544-h544-l90-rj","source":"ytmusic","qualityTier":"HIGH","codec":"AAC",)"
            R"("sampleRate":44100,"bitDepth":null,"bitrateKbps":140,"localPath":null,"isDownloaded":false,"isLiked":false})");
}

TEST(SmartRadioTest, FailureIsPrefixed) {
  MusicFake fake;
  // The HTTP status is 200 and the JSON is valid; only the tabs are absent, so the failure has to
  // come from reading the content.
  fake.rig.site.on(test_support::kNextPath,
                   Answer{200, R"({"contents":{"singleColumnMusicWatchNextResultsRenderer":{"tabbedRenderer":)"
                               R"({"watchNextTabbedResultsRenderer":{"tabs":[]}}}}})"});
  // An id with the sp_ prefix is not looked up first: it goes into the playlist id behind RDAMVM
  // unchanged, as the error text shows.
  auto tracks = smart_radio(fake.music, "sp_4uLU6hMCjMI75M1A2tKUQC");
  ASSERT_FALSE(tracks);
  EXPECT_EQ(tracks.error(),
            "Smart radio failed: extraction error: content `RDAMVMsp_4uLU6hMCjMI75M1A2tKUQC` was not found (no content)");
}

}  // namespace
}  // namespace morvanta
