// Downloads: the base name, the stored track and the two progress events.
#include <gtest/gtest.h>

#include "fake_ytdlp.h"
#include "music_fake.h"
#include "db/local_path.h"
#include "test_tracks.h"
#include "ytmusic/track_download.h"

namespace morvanta {
namespace {

namespace fs = std::filesystem;
using test_support::MusicFake;
using tubelink::testing::Answer;

// Checks how a track becomes a file name and how a download turns into a stored row plus progress
// events. The base-name tests call download_base_name directly on tracks built by named. The
// download tests go through DownloadRig, whose scripted extractor writes the output; each scenario
// must be set before the download that runs it. Results are then read back from the returned path,
// the database, the recorded events and the extractor's logged arguments.
Track named(std::string artist, std::string title, std::string id) {
  Track t = test_support::service_track(std::move(id));
  t.artist = std::move(artist);
  t.title = std::move(title);
  return t;
}

struct BaseNameCase {
  // Becomes the test's name suffix, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  Track track;
  std::string expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BaseNameCase.
void PrintTo(const BaseNameCase& c, std::ostream* os) { *os << c.name; }

class DownloadBaseNameTest : public ::testing::TestWithParam<BaseNameCase> {};

TEST_P(DownloadBaseNameTest, Builds) { EXPECT_EQ(download_base_name(GetParam().track), GetParam().expected); }

// The cut cases sit on both sides of the limit: 26 + 3 + 31 letters plus "_vid" make exactly 64,
// and one more "!" makes 65, so the id loses its last letter. In control_characters the two bytes
// C2 85 are one character and give one underscore. The "D" there is a separate literal because it
// would otherwise extend the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Names, DownloadBaseNameTest,
    ::testing::Values(
        BaseNameCase{"plain", named("Daft Punk", "One More Time", "song1video"), "Daft Punk - One More Time_song1video"},
        BaseNameCase{"reserved", named("AC/DC", "Why? Now: \"Live\" <*|\\>", "id1"),
                     "AC_DC - Why_ Now_ _Live_ ______id1"},
        BaseNameCase{"percent_kept", named("A", "100% Pure", "id2"), "A - 100% Pure_id2"},
        BaseNameCase{"control_characters", named("A\tB", std::string("C\x01\x7F") + "\xC2\x85" + "D", "id3"),
                     "A_B - C___D_id3"},
        BaseNameCase{"cut_after_64", named("An Artist With A Long Name", "And A Title That Goes On And On", "vid"),
                     "An Artist With A Long Name - And A Title That Goes On And On_vid"},
        BaseNameCase{"cut_drops_the_id", named("An Artist With A Long Name", "And A Title That Goes On And On!", "vid"),
                     "An Artist With A Long Name - And A Title That Goes On And On!_vi"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DownloadBaseNameTest, CutsAfter64LettersNotBytes) {
  std::string title;
  for (int i = 0; i < 70; ++i) title += "\xE3\x81\x82";  // あ
  std::string expected = "A - ";
  // "A - " takes 4 of the 64 letters, leaving 60 of the title's 70 and no room for the id.
  for (int i = 0; i < 60; ++i) expected += "\xE3\x81\x82";
  EXPECT_EQ(download_base_name(named("A", title, "vid")), expected);
}

// An artist alone can fill the 64 characters; four-byte letters would pass the
// 255-byte file-name limit once the extension is added.
TEST(DownloadBaseNameTest, CutsOnACharacterBoundaryBeforeTheFileNameLimit) {
  std::string face = "\xF0\x9F\x98\x80";  // U+1F600
  std::string artist;
  for (int i = 0; i < 64; ++i) artist += face;
  std::string name = download_base_name(named(artist, "T", "vid"));
  std::string expected;
  // 62 letters are 248 bytes, 253 with ".opus"; a 63rd would make 257.
  for (int i = 0; i < 62; ++i) expected += face;
  EXPECT_EQ(name, expected);
  EXPECT_LE(name.size() + std::string_view(".opus").size(), 255u);
}

// The MusicFake base is constructed first and sets engineDir, which the ytdlp initializer then
// reads. The rig does not create the downloads folder.
struct DownloadRig : MusicFake {
  test_support::FakeYtDlp ytdlp{music.engineDir};
  fs::path downloads = dir.path() / "Morvanta Downloads";
  std::vector<std::string> events;

  DownloadRig() { ytdlp.install(); }
  tl::expected<std::string, std::string> download(const Track& track) {
    // Events are kept as JSON text in arrival order, so tests can compare both their number and
    // their exact form.
    return download_track(music, *db, downloads, track,
                          [this](const DownloadProgress& p) { events.push_back(download_progress_to_json(p)); });
  }
};

TEST(DownloadTrackTest, ExtractsStoresAndAnnouncesStartAndCompletion) {
  DownloadRig rig;
  rig.ytdlp.scenario(1, "make webm 20000");
  Track track = named("AC/DC", "T.N.T.", "v1d_TNT");
  // Deliberately unlike the result: the stored row must show WEBM and 160 in place of these
  // values.
  track.codec = "AAC";
  track.bitrateKbps = 140;
  auto path = rig.download(track);
  ASSERT_TRUE(path) << path.error();
  const std::string file = (rig.downloads / "AC_DC - T.N.T._v1d_TNT.webm").string();
  EXPECT_EQ(*path, file);
  EXPECT_EQ(rig.events, (std::vector<std::string>{
                            R"({"trackId":"v1d_TNT","progress":18.0,"status":"downloading","localPath":null,"error":null})",
                            R"({"trackId":"v1d_TNT","progress":100.0,"status":"completed","localPath":")" + file +
                                R"(","error":null})"}));
  auto stored = rig.db->get_track_by_id("v1d_TNT");
  // Both layers must hold before the double dereference below.
  ASSERT_TRUE(stored && *stored);
  Track expected = track;
  expected.localPath = file;
  expected.isDownloaded = true;
  expected.codec = "WEBM";
  expected.bitrateKbps = 160;
  // Compares the whole track, so a field changed beyond the four set above also fails.
  EXPECT_EQ(**stored, expected);
  // Index 16 is the seventeenth logged argument; adding or removing an option before the address
  // shifts it.
  EXPECT_EQ(rig.ytdlp.argv(1)[16], "https://music.youtube.com/watch?v=v1d_TNT");
}

// Stored as the folder scan stores local paths: the stored text gives back the bytes.
TEST(DownloadTrackTest, AFolderNameThatIsNotUtf8IsStoredSoThatItOpens) {
  DownloadRig rig;
  rig.downloads = rig.dir.path() / "Musik \xE4 Downloads";  // Latin-1, not UTF-8
  rig.ytdlp.scenario(1, "make m4a 20000");
  auto path = rig.download(named("A", "B", "vid"));
  ASSERT_TRUE(path) << path.error();
  const fs::path file = rig.downloads / "A - B_vid.m4a";
  EXPECT_EQ(*path, local_path_text(file.string()));
  // The returned text must decode to the original bytes, since it is not itself the raw path.
  EXPECT_EQ(local_path_file(*path), file.string());
  EXPECT_TRUE(fs::exists(local_path_file(*path)));
  auto stored = rig.db->get_track_by_id("vid");
  EXPECT_EQ((*stored)->localPath, *path);
  EXPECT_NE(rig.events.back().find(*path), std::string::npos) << rig.events.back();
}

TEST(DownloadTrackTest, AFourByteArtistNameFillingTheBaseNameIsStored) {
  DownloadRig rig;
  std::string artist;
  for (int i = 0; i < 64; ++i) artist += "\xF0\x9F\x98\x80";
  rig.ytdlp.scenario(1, "make opus 20000");
  auto path = rig.download(named(artist, "T", "vid"));
  ASSERT_TRUE(path) << path.error();
  EXPECT_TRUE(fs::exists(*path));
}

// 61 four-byte, two three-byte and one one-byte letter: 64 letters, 251 bytes, one
// byte more than a file name with ".webm" can hold.
std::string artist_one_byte_past_the_limit() {
  std::string artist;
  for (int i = 0; i < 61; ++i) artist += "\xF0\x9F\x98\x80";
  // The "a" is its own literal because it is a hex digit and would be read into the preceding
  // escape.
  return artist + "\xE3\x81\x82\xE3\x81\x82" + "a";
}

TEST(DownloadTrackTest, ABaseNameOfTheMostBytesAFileNameHoldsIsStored) {
  DownloadRig rig;
  rig.ytdlp.scenario(1, "make webm 20000");
  const std::string artist = artist_one_byte_past_the_limit();
  ASSERT_EQ(artist.size(), 251u);
  auto path = rig.download(named(artist, "T", "vid"));
  ASSERT_TRUE(path) << path.error();
  // The 64-letter limit cuts nothing from the artist here; the byte limit drops the final "a", and
  // 250 + 5 bytes give exactly 255.
  EXPECT_EQ(fs::path(*path).filename().string(), artist.substr(0, 250) + ".webm");
  EXPECT_TRUE(fs::exists(*path));
}

TEST(DownloadTrackTest, AnM4aIsStoredAsM4aAt140) {
  DownloadRig rig;
  rig.ytdlp.scenario(1, "make m4a 20000");
  ASSERT_TRUE(rig.download(named("A", "B", "vid")));
  auto stored = rig.db->get_track_by_id("vid");
  EXPECT_EQ((*stored)->codec, "M4A");
  EXPECT_EQ((*stored)->bitrateKbps, 140u);
}

TEST(DownloadTrackTest, AFailedExtractionAnnouncesOnlyTheStartAndStoresNothing) {
  DownloadRig rig;
  Track before = named("A", "B", "vid");
  // The track passed to download is not liked, so writing it over this row would show in the final
  // comparison.
  before.isLiked = true;
  ASSERT_TRUE(rig.db->upsert_track(before));
  rig.ytdlp.scenario(1, "echo 'ERROR: [youtube] vid: Private video' >&2; exit 1");
  // A run without a scenario exits 0, so a second run is made to fail too. It prints nothing, and
  // the expected error is the text of the first.
  rig.ytdlp.scenario(2, "exit 1");
  auto path = rig.download(named("A", "B", "vid"));
  ASSERT_FALSE(path);
  EXPECT_EQ(path.error(), "Audio extraction failed: ERROR: [youtube] vid: Private video");
  EXPECT_EQ(rig.events.size(), 1u);
  EXPECT_EQ(**rig.db->get_track_by_id("vid"), before);
}

TEST(DownloadTrackTest, AnImportedTrackDownloadsItsFirstSearchHitUnderItsOwnId) {
  DownloadRig rig;
  rig.rig.site.on(test_support::kSearchPath, Answer{200, test_support::answer_fixture("search_composite.json")});
  rig.ytdlp.scenario(1, "make m4a 20000");
  Track imported = named("Daft Punk", "Get Lucky", "sp_69kOkLUCkxIZYexIgSG8rq");
  auto path = rig.download(imported);
  ASSERT_TRUE(path) << path.error();
  EXPECT_EQ(*path, (rig.downloads / "Daft Punk - Get Lucky_sp_69kOkLUCkxIZYexIgSG8rq.m4a").string());
  // The address carries the search hit's video id, while the file name and the stored row keep the
  // imported id.
  EXPECT_EQ(rig.ytdlp.argv(1)[16], "https://music.youtube.com/watch?v=card1video");
  auto searched = rig.rig.site.seen(std::string(test_support::kSearchPath) + "?prettyPrint=false");
  ASSERT_EQ(searched.size(), 1u);
  EXPECT_NE(searched[0].body.find(R"("query":"Get Lucky Daft Punk")"), std::string::npos);
  EXPECT_TRUE((*rig.db->get_track_by_id("sp_69kOkLUCkxIZYexIgSG8rq"))->isDownloaded);
}

TEST(DownloadTrackTest, AnImportedTrackWithoutHitsFailsInIndonesian) {
  DownloadRig rig;
  rig.rig.site.on(test_support::kSearchPath,
                  Answer{200, R"({"contents":{"tabbedSearchResultsRenderer":{"tabs":[{"tabRenderer":{"content":)"
                              R"({"sectionListRenderer":{"contents":[]}}}}]}}})"});
  auto path = rig.download(named("Nobody", "Nothing", "sp_0000000000000000000000"));
  ASSERT_FALSE(path);
  EXPECT_EQ(path.error(), "Lagu \"Nothing\" tidak ditemukan di YouTube Music.");
  // No run has written its counter file, which reads as 0: the extractor was never started.
  EXPECT_EQ(rig.ytdlp.runs(), 0);
}

}  // namespace
}  // namespace morvanta
