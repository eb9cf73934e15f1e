/*
 * Checks how a play request finds its file, from the track's own path through the stored path and
 * the stream cache to a search and an extraction, and what it answers, shows and sends. Requests
 * go through a real engine handle and database, while the online service is scripted. The tests
 * hold the receiving end of the command channel, so a command waits there until a test drains it,
 * and a track normally stays loading. For overtaking, an older request is held inside the service
 * on a second thread while a newer one runs on the test's thread.
 */
#include "audio_engine/play_request.h"

#include <fstream>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "audio_engine/audio_command.h"
#include "audio_engine/engine_loop.h"
#include "audio_engine/manual_output.h"
#include "audio_engine/service_streams.h"
#include "audio_engine/shared_playback_state.h"
#include "audio_engine/stream_cache.h"
#include "audio_fixtures.h"
#include "db/local_path.h"
#include "temp_dir.h"

namespace morvanta {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;

// Only the size and the name matter here; the bytes are no audio. The temporary stream is closed
// at the end of the statement, so the file is complete on return.
void write_bytes(const fs::path& path, std::size_t size) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << std::string(size, 'a');
}

// The online service as play_track sees it, scripted per test.
class FakeService final : public ServiceStreams {
 public:
  tl::expected<std::vector<Track>, std::string> search_tracks(const std::string& query,
                                                              const StopCheck& stop) override {
    // Recorded before the hook runs, so a call that is held up or stopped has still been noted.
    queries.push_back(query);
    if (beforeSearching) beforeSearching(stop);
    return searchAnswer;
  }
  tl::expected<FetchedStream, std::string> extract_audio(const std::string& videoId, const fs::path& outDir,
                                                         const std::string& baseName, const StopCheck& stop) override {
    extractions.push_back(videoId + " " + baseName);
    if (beforeExtracting) beforeExtracting(stop);
    // A failing answer writes no file, so a failed extraction leaves nothing in the cache for a
    // later request to find.
    if (!extractAnswer) return tl::unexpected(extractAnswer.error());
    // 10000 bytes lie above the 8192 that the cache still treats as a leftover, so an extracted
    // file can be found there later.
    write_bytes(outDir / (baseName + "." + extractAnswer->ext), 10000);
    FetchedStream fetched = *extractAnswer;
    // The path in the scripted answer is replaced by the place just written, so tests leave it
    // empty.
    fetched.path = outDir / (baseName + "." + fetched.ext);
    return fetched;
  }

  tl::expected<std::vector<Track>, std::string> searchAnswer = std::vector<Track>{};
  tl::expected<FetchedStream, std::string> extractAnswer = FetchedStream{"", "m4a", 140};
  // The hooks run on the thread of the request, with the stop check it passed in. An empty hook
  // means the call answers at once.
  std::function<void(const StopCheck&)> beforeSearching;
  std::function<void(const StopCheck&)> beforeExtracting;
  std::vector<std::string> queries;
  std::vector<std::string> extractions;
};

class PlayRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = Database::open(dir_.path() / "morvanta.db");
    ASSERT_TRUE(opened);
    db_ = *opened;
    auto [sender, receiver] = make_channel<AudioCommand>();
    // The receiver stays with the fixture and the sender goes to the engine. Resetting the
    // optional later closes the channel.
    receiver_.emplace(std::move(receiver));
    engine_ = std::make_unique<AudioEngine>(std::move(sender), state_, EqSettings{}, listener_);
  }

  // A null service stands for being without the online service; local and cached files need none.
  PlayRequestContext context(ServiceStreams* service) {
    return PlayRequestContext{*engine_, *db_, cache(), service};
  }
  fs::path cache() const { return dir_.path() / "stream_cache"; }

  // The source stays "ytmusic" even for ids that begin with "local_", so the tests steer a request
  // by its id and local path. A length of 0 means unknown.
  static Track service_track(std::string id = "dQw4w9WgXcQ") {
    Track t;
    t.id = std::move(id);
    t.title = "Song";
    t.artist = "Band";
    t.durationMs = 0;
    t.source = "ytmusic";
    t.qualityTier = "HIGH";
    return t;
  }

  // A local track that plays at once: the newer request that overtakes a waiting one.
  Track local_b() {
    const fs::path file = dir_.path() / "b.flac";
    write_bytes(file, 100);
    Track b = service_track("local_b");
    b.localPath = file.string();
    return b;
  }

  std::vector<AudioCommand> commands() {
    std::vector<AudioCommand> out;
    for (;;) {
      // The deadline is now, so this takes what is already queued and does not wait. A timeout or
      // a closed channel gives something other than a command and ends the loop.
      auto r = receiver_->receive_until(std::chrono::steady_clock::now());
      auto* command = std::get_if<AudioCommand>(&r);
      if (!command) return out;
      out.push_back(std::move(*command));
    }
  }
  // This drains the whole channel and drops what is no play, so a test that cares about a stop has
  // to use commands() instead.
  std::vector<audio_command::Play> plays() {
    std::vector<audio_command::Play> out;
    for (auto& command : commands())
      if (auto* play = std::get_if<audio_command::Play>(&command)) out.push_back(std::move(*play));
    return out;
  }

  TempDir dir_;
  std::shared_ptr<Database> db_;
  std::shared_ptr<test_support::RecordingListener> listener_ = std::make_shared<test_support::RecordingListener>();

  std::shared_ptr<SharedPlaybackState> state_ = std::make_shared<SharedPlaybackState>();
  std::optional<AudioCommandReceiver> receiver_;
  std::unique_ptr<AudioEngine> engine_;
  FakeService service_;
};

TEST_F(PlayRequestTest, ExistingLocalFilePlaysAtOnceAndStaysLoadingInTheAnswer) {
  const fs::path file = dir_.path() / "song.flac";
  // 100 bytes are enough here: the size limit that sorts out leftovers in the cache does not apply
  // to a local file.
  write_bytes(file, 100);
  Track t = service_track("local_1");
  t.localPath = file.string();
  t.durationMs = 5000;
  auto answer = play_track(context(&service_), t);
  ASSERT_TRUE(answer);
  // No loop takes the play out of the channel, so the state stays as the request left it: loading
  // and not yet playing.
  EXPECT_TRUE(answer->isLoading);
  EXPECT_FALSE(answer->isPlaying);
  EXPECT_EQ(answer->durationMs, 5000u);
  EXPECT_EQ(answer->currentTrack, t);
  auto sent = plays();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].path, file);
  EXPECT_TRUE(service_.queries.empty() && service_.extractions.empty());
  ASSERT_EQ(listener_->events().size(), 1u);
  EXPECT_EQ(listener_->events()[0].payload, playback_state_to_json(*answer));
}

TEST_F(PlayRequestTest, StoredLocalPathIsUsedOnlyWhenTheTrackBringsNone) {
  const fs::path file = dir_.path() / "stored.flac";
  write_bytes(file, 100);
  Track stored = service_track("local_2");
  stored.localPath = file.string();
  // The request below has the same id and no path, so the path can only come from this row.
  ASSERT_TRUE(db_->upsert_track(stored));

  auto answer = play_track(context(&service_), service_track("local_2"));
  ASSERT_TRUE(answer);
  auto sent = plays();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].path, file);
  // The stored path is also filled into the track sent to the engine.
  EXPECT_EQ(sent[0].track.localPath, file.string());

  Track ownMissing = service_track("local_2");
  // The track names a file that does not exist. Its own path still rules out the stored one,
  // although that file is there, and the request goes on to the service.
  ownMissing.localPath = (dir_.path() / "moved.flac").string();
  ASSERT_TRUE(play_track(context(&service_), ownMissing));
  sent = plays();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].path, cache() / "local_2.m4a") << "extracted, not the stored file";
}

TEST_F(PlayRequestTest, LocalPathOfANameThatIsNotUtf8PlaysThatFile) {
  const fs::path file = dir_.path() / "x\xfe.flac";
  write_bytes(file, 100);
  // A neighbour whose name differs in one invalid byte. Text that replaced such bytes with a
  // common mark could not tell the two files apart.
  write_bytes(dir_.path() / "x\xff.flac", 100);
  Track stored = service_track("local_3");
  // The path is stored as text that must lead back to the exact bytes of the name.
  stored.localPath = local_path_text(file.string());
  ASSERT_TRUE(db_->upsert_track(stored));

  // One request carries the text itself, the other leaves it to the database; both must reach the
  // same file.
  for (const Track& request : {stored, service_track("local_3")}) {
    ASSERT_TRUE(play_track(context(&service_), request));
    auto sent = plays();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].path, file);
    EXPECT_EQ(sent[0].track.localPath, stored.localPath);
  }
  EXPECT_TRUE(service_.extractions.empty());
}

TEST_F(PlayRequestTest, CacheFilesArePickedInOrderAndLeftoversDeleted) {
  struct Row {
    const char* name;
    std::vector<std::pair<const char*, std::size_t>> files;
    const char* played;  // the extension played; an extraction gives m4a
    bool extracted;
    std::vector<const char*> gone;
  };
  // The limit lies between the first two rows: 8192 bytes count as a leftover and are extracted
  // anew, 8193 are played. The first row lists nothing as gone because the extraction writes a
  // file of the same name.
  const std::vector<Row> rows{
      {"leftover m4a", {{"m4a", 8192}}, "m4a", true, {}},
      {"just big enough", {{"m4a", 8193}}, "m4a", false, {}},
      {"m4a before webm", {{"webm", 9000}, {"m4a", 9000}}, "m4a", false, {}},
      {"webm alone", {{"webm", 9000}}, "webm", false, {}},
      {"leftover then opus", {{"decoded.mp3", 10}, {"opus", 20000}}, "opus", false, {"decoded.mp3"}},
      {"decoded flac last", {{"decoded.flac", 9000}}, "decoded.flac", false, {}},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    // A new id for each row, so a track stored by an earlier row cannot influence a later one.
    const std::string id = "vid" + std::to_string(i);
    fs::remove_all(cache());
    for (auto [ext, size] : row.files) write_bytes(cache() / (id + "." + ext), size);
    service_.extractions.clear();
    ASSERT_TRUE(play_track(context(&service_), service_track(id))) << row.name;
    auto sent = plays();
    ASSERT_EQ(sent.size(), 1u) << row.name;
    EXPECT_EQ(sent[0].path, cache() / (id + "." + row.played)) << row.name;
    EXPECT_EQ(service_.extractions.size(), row.extracted ? 1u : 0u) << row.name;
    for (const char* ext : row.gone) EXPECT_FALSE(fs::exists(cache() / (id + "." + ext))) << row.name;
  }
}

TEST_F(PlayRequestTest, ExtractedTrackIsStoredWithCodecAndBitRate) {
  service_.extractAnswer = FetchedStream{"", "webm", 160};
  ASSERT_TRUE(play_track(context(&service_), service_track("abc")));
  auto stored = db_->get_track_by_id("abc");
  ASSERT_TRUE(stored && *stored);
  // The codec is the extension in capitals, and the bit rate is the 160 of the scripted answer.
  EXPECT_EQ((*stored)->codec, "WEBM");
  EXPECT_EQ((*stored)->bitrateKbps, 160u);
  auto sent = plays();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].path, cache() / "abc.webm");
  EXPECT_EQ(sent[0].track.codec, "WEBM");
}

TEST_F(PlayRequestTest, ImportedTrackIsSearchedAndPlayedUnderTheHitsId) {
  Track hit = service_track("hitId_1234");
  hit.coverUrl = "https://i.ytimg.com/vi/hit/hq.jpg";
  hit.durationMs = 200000;
  // Two hits, so the test also shows that the first one is taken.
  service_.searchAnswer = std::vector<Track>{hit, service_track("second")};
  // Cached under the hit's id and above the size limit, so that the file is found without an
  // extraction.
  write_bytes(cache() / "hitId_1234.m4a", 9000);
  ASSERT_TRUE(play_track(context(&service_), service_track("sp_abc")));
  EXPECT_EQ(service_.queries, std::vector<std::string>{"Song Band"});
  auto sent = plays();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].path, cache() / "hitId_1234.m4a");
  // The hit lends its file, cover and length, but the track keeps the id it was asked for, so the
  // player still shows the imported track.
  EXPECT_EQ(sent[0].track.id, "sp_abc");
  EXPECT_EQ(sent[0].track.coverUrl, hit.coverUrl);
  EXPECT_EQ(sent[0].track.durationMs, 200000u);
}

TEST_F(PlayRequestTest, FailuresAreLeftInTheStateEmittedAndAnswered) {
  struct Row {
    const char* name;
    std::string id;
    tl::expected<std::vector<Track>, std::string> search;
    tl::expected<FetchedStream, std::string> extract;
    bool withService;
    std::string text;
  };
  // The fourth row uses the id of the third again and relies on the failed extraction having
  // written no file. In the last row the id would become part of a file name in the cache, so one
  // with path separators is refused.
  const std::vector<Row> rows{
      {"search finds nothing", "sp_1", std::vector<Track>{}, FetchedStream{"", "m4a", 140}, true,
       "Lagu \"Song\" tidak ditemukan di YouTube Music."},
      {"search fails", "sp_2", tl::unexpected(std::string("YTMusic search failed: offline")),
       FetchedStream{"", "m4a", 140}, true, "YTMusic search failed: offline"},
      {"extraction fails", "vid", std::vector<Track>{}, tl::unexpected(std::string("Audio extraction failed")), true,
       "Audio extraction failed"},
      {"no service, not cached", "vid", std::vector<Track>{}, FetchedStream{"", "m4a", 140}, false, kNoServiceText},
      {"unsafe id", "../../etc/passwd", std::vector<Track>{}, FetchedStream{"", "m4a", 140}, true,
       "Invalid YouTube Music video id: ../../etc/passwd"},
  };
  for (const Row& row : rows) {
    service_.searchAnswer = row.search;
    service_.extractAnswer = row.extract;
    listener_->take();
    auto answer = play_track(context(row.withService ? &service_ : nullptr), service_track(row.id));
    ASSERT_FALSE(answer) << row.name;
    EXPECT_EQ(answer.error(), row.text) << row.name;
    PlaybackState s = engine_->snapshot();
    EXPECT_EQ(s.error, row.text) << row.name;
    EXPECT_FALSE(s.isLoading || s.isPlaying) << row.name;
    auto events = listener_->take();
    // The first event shows the track loading, the second shows the failure.
    ASSERT_EQ(events.size(), 2u) << row.name;
    EXPECT_EQ(events[1].payload, playback_state_to_json(s)) << row.name;
    // Nothing plays: the track heard before this request stops.
    auto sent = commands();
    ASSERT_EQ(sent.size(), 1u) << row.name;
    auto* stop = std::get_if<audio_command::Stop>(&sent[0]);
    ASSERT_TRUE(stop) << row.name;
    // The stop carries the number of the failed request itself, which is newer than that of any
    // track loaded before it.
    EXPECT_TRUE(engine_->is_current_play_request(stop->request)) << row.name;
  }
  EXPECT_FALSE(fs::exists(dir_.path() / "etc"));
}

// The hook ignores its stop check, so the extraction succeeds although its request has been
// overtaken.
TEST_F(PlayRequestTest, OvertakenRequestAnswersTheStateWithoutPlaying) {
  std::promise<void> extracting, release;
  auto released = release.get_future().share();
  service_.beforeExtracting = [&](const StopCheck&) {
    extracting.set_value();
    released.wait();
  };
  auto first = std::async(std::launch::async, [&] { return play_track(context(&service_), service_track("slowA")); });
  // Waiting here makes sure that the slow request began first; otherwise the two could change
  // places and the wrong one would be overtaken.
  extracting.get_future().wait();

  // A local file needs no extraction, so the hook runs once. A second set_value on the same
  // promise would throw.
  const Track b = local_b();
  ASSERT_TRUE(play_track(context(&service_), b));
  release.set_value();
  auto answer = first.get();
  ASSERT_TRUE(answer);
  // The older request is answered with the state of the newer one and not with an error.
  EXPECT_EQ(answer->currentTrack->id, "local_b");
  auto sent = plays();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].track.id, "local_b");
  EXPECT_TRUE(fs::exists(cache() / "slowA.m4a")) << "the extracted file stays in the cache";
}

// A request overtaken while its search waits neither extracts nor plays nor shows its
// search's outcome: the newer request's track loads.
TEST_F(PlayRequestTest, RequestOvertakenDuringItsSearchDoesNothingMore) {
  struct Row {
    const char* name;
    tl::expected<std::vector<Track>, std::string> search;
  };
  Track hit = service_track("hitVideo01");
  // Whatever the search comes to, the result must be the same: no extraction, no error and no stop
  // for the newer track.
  const std::vector<Row> rows{
      {"a hit", std::vector<Track>{hit}},
      {"no hit", std::vector<Track>{}},
      {"a failed search", tl::unexpected(std::string("YTMusic search failed: offline"))},
  };
  const Track b = local_b();
  for (const Row& row : rows) {
    std::promise<void> searching, release;
    service_.searchAnswer = row.search;
    service_.beforeSearching = [&](const StopCheck&) {
      searching.set_value();
      release.get_future().wait();
    };
    service_.extractions.clear();
    auto first = std::async(std::launch::async, [&] { return play_track(context(&service_), service_track("sp_slow")); });
    searching.get_future().wait();
    service_.beforeSearching = nullptr;
    ASSERT_TRUE(play_track(context(&service_), b)) << row.name;
    release.set_value();
    auto answer = first.get();
    ASSERT_TRUE(answer) << row.name;
    EXPECT_EQ(answer->currentTrack->id, "local_b") << row.name;
    EXPECT_FALSE(answer->error) << row.name;
    EXPECT_TRUE(service_.extractions.empty()) << row.name;
    // All commands are read and not just the plays, so a stop sent for the overtaken request would
    // be noticed.
    auto sent = commands();
    ASSERT_EQ(sent.size(), 1u) << row.name;
    auto* play = std::get_if<audio_command::Play>(&sent[0]);
    ASSERT_TRUE(play) << row.name;
    EXPECT_EQ(play->track.id, "local_b") << row.name;
    PlaybackState s = engine_->snapshot();
    EXPECT_EQ(s.currentTrack->id, "local_b") << row.name;
    EXPECT_TRUE(s.isLoading) << row.name;
    EXPECT_FALSE(s.error) << row.name;
  }
}

// What a search or an extraction does while it waits: it asks its stop check. A
// generous bound: the stop comes as soon as the newer request begins.
void hold_until_stopped(const StopCheck& stop) {
  // The function also returns when the deadline passes, so a stop that does not come fails a test
  // instead of hanging it. A caller has to ask the check again to know which it was.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!stop() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// The overtaken request's extraction learns at once that nobody wants it any more.
TEST_F(PlayRequestTest, ANewerRequestStopsTheExtractionOfTheOvertakenOne) {
  std::promise<void> extracting;
  // Both start as the opposite of what is expected, so the test also fails if the hook does not
  // run. They are read only after first.get(), which orders them after the writes on the other
  // thread.
  bool stoppedAtFirst = true, stoppedAtLast = false;
  service_.beforeExtracting = [&](const StopCheck& stop) {
    stoppedAtFirst = stop();
    extracting.set_value();
    hold_until_stopped(stop);
    stoppedAtLast = stop();
  };
  service_.extractAnswer = tl::unexpected(std::string("Audio extraction stopped before it finished"));
  auto first = std::async(std::launch::async, [&] { return play_track(context(&service_), service_track("slowA")); });
  extracting.get_future().wait();

  const Track b = local_b();
  ASSERT_TRUE(play_track(context(&service_), b));
  auto answer = first.get();
  EXPECT_FALSE(stoppedAtFirst);
  EXPECT_TRUE(stoppedAtLast);
  // The stopped extraction's error is not shown: the newer track loads.
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->currentTrack->id, "local_b");
  EXPECT_FALSE(answer->error);
}

// The overtaken request's search of an imported track learns it as well, and its
// request answers at once.
TEST_F(PlayRequestTest, ANewerRequestStopsTheSearchOfTheOvertakenOne) {
  std::promise<void> searching;
  bool stoppedAtFirst = true;
  service_.beforeSearching = [&](const StopCheck& stop) {
    stoppedAtFirst = stop();
    searching.set_value();
    hold_until_stopped(stop);
  };
  service_.searchAnswer = tl::unexpected(std::string("YTMusic search stopped before it finished"));
  auto first = std::async(std::launch::async, [&] { return play_track(context(&service_), service_track("sp_slow")); });
  searching.get_future().wait();
  service_.beforeSearching = nullptr;
  ASSERT_TRUE(play_track(context(&service_), local_b()));
  // The 10 s are shorter than the 20 s the held search would wait by itself, so being ready in
  // time shows that it was stopped.
  ASSERT_EQ(first.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "the search was never stopped";
  auto answer = first.get();
  EXPECT_FALSE(stoppedAtFirst);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->currentTrack->id, "local_b");
  EXPECT_FALSE(answer->error);
}

// While a request waits for its extraction the state shows its track loading at 0 s,
// however long the track played before it goes on sounding; the failed request stops it.
TEST_F(PlayRequestTest, WhileARequestWaitsTheTrackStillHeardCountsNoTimeIntoItsState) {
  const fs::path heard = dir_.path() / "heard.flac";
  ASSERT_TRUE(test_support::make_sine(heard, 10.0, 48000, 2, "-c:a flac"));
  ManualOutput output(OutputFormat{48000, 2});
  // The loop shares the state and the listener with the engine handle, so what a request writes
  // and what playback writes meet in one place.
  EngineLoop loop(output, EngineContext{listener_, state_, EqSettings{}, db_});
  // Stands in for the engine's thread: it moves the queued commands from the channel into the
  // loop, with a tick after each that asks for one.
  auto apply_commands = [&] {
    for (auto& command : commands())
      if (loop.handle(std::move(command))) loop.tick();
  };
  // The device playing for a while, 10 ms at a time, then the engine's tick; answers
  // whether anything was heard.
  auto play_for = [&](std::chrono::milliseconds d) {
    // 960 samples are 10 ms of 48 kHz stereo, the step by which the loop below advances.
    std::vector<float> block(960);
    bool sounded = false;
    for (auto t = std::chrono::milliseconds(0); t < d; t += std::chrono::milliseconds(10)) {
      loop.fill();
      output.pull(block);
      sounded |= std::any_of(block.begin(), block.end(), [](float x) { return x != 0.0f; });
    }
    loop.tick();
    return sounded;
  };
  Track before = service_track("local_heard");
  before.localPath = heard.string();
  ASSERT_TRUE(play_track(context(&service_), before));
  apply_commands();
  play_for(std::chrono::milliseconds(1500));
  // The track's own time runs normally as long as no newer request exists.
  ASSERT_EQ(state_->snapshot().positionMs, 1500u);

  std::promise<void> extracting, release;
  auto released = release.get_future().share();
  service_.beforeExtracting = [&](const StopCheck&) {
    extracting.set_value();
    released.wait();
  };
  service_.extractAnswer = tl::unexpected(std::string("Audio extraction failed"));
  auto waiting = std::async(std::launch::async, [&] { return play_track(context(&service_), service_track()); });
  extracting.get_future().wait();
  // With the 1500 ms before, 4500 of the file's 10000 ms have now played, so the silence checked
  // later cannot come from the track running out.
  EXPECT_TRUE(play_for(std::chrono::milliseconds(3000))) << "the track before goes on sounding";
  PlaybackState s = state_->snapshot();
  ASSERT_TRUE(s.currentTrack);
  EXPECT_EQ(s.currentTrack->id, "dQw4w9WgXcQ");
  EXPECT_TRUE(s.isLoading);
  EXPECT_EQ(s.positionMs, 0u) << "the position of the track heard, not of the one named";
  EXPECT_EQ(listener_->events().back().payload, playback_state_to_json(s));

  release.set_value();
  // Once the request has answered, its stop is already in the channel, and the next call passes it
  // to the loop.
  ASSERT_FALSE(waiting.get());
  apply_commands();
  EXPECT_FALSE(loop.has_player());
  EXPECT_FALSE(play_for(std::chrono::milliseconds(100))) << "the failed request stops it";
  s = state_->snapshot();
  EXPECT_EQ(s.error, "Audio extraction failed");
  EXPECT_EQ(s.positionMs, 0u);
}

TEST_F(PlayRequestTest, ClosedChannelAnswersItsTextAndLeavesTheStateLoading) {
  // Destroying the receiver closes the channel, so the play command cannot be sent.
  receiver_.reset();
  const fs::path file = dir_.path() / "song.flac";
  write_bytes(file, 100);
  Track t = service_track("local_1");
  t.localPath = file.string();
  auto answer = play_track(context(&service_), t);
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error(), "sending on a closed channel");
  // Unlike a failed search or extraction, a failed send does not turn the state into an error; the
  // caller learns of it from the answer alone.
  EXPECT_TRUE(engine_->snapshot().isLoading);
}

}  // namespace
}  // namespace morvanta
