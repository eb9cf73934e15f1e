// The online commands through the dispatcher, against a loopback YouTube Music and a
// fake yt-dlp.
#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>

#include "app/dispatcher.h"
#include "audio_engine/audio_engine.h"
#include "audio_engine/prefetch.h"
#include "dispatcher_call.h"
#include "fake_site.h"
#include "fake_ytdlp.h"
#include "process_state.h"
#include "recording_app.h"
#include "recording_listener.h"
#include "temp_dir.h"
#include "test_tracks.h"
#include "tubelink/client.h"

namespace morvanta {
namespace {

using tubelink::testing::Answer;

// A watch-next answer whose queue holds one item per id.
std::string radio_answer(const std::vector<std::string>& ids) {
  // Every item has the title "T" and the artist "A", so tracks differ by id alone, and a title of
  // "T" in a result must come from the service.
  std::string items;
  for (const auto& id : ids) {
    if (!items.empty()) items += ",";
    items += R"({"playlistPanelVideoRenderer":{"title":{"runs":[{"text":"T"}]},"longBylineText":{"runs":[{"text":"A"}]},)"
             R"("videoId":")" + id + R"("}})";
  }
  return R"({"contents":{"singleColumnMusicWatchNextResultsRenderer":{"tabbedRenderer":{"watchNextTabbedResultsRenderer":)"
         R"({"tabs":[{"tabRenderer":{"content":{"musicQueueRenderer":{"content":{"playlistPanelRenderer":)"
         R"({"contents":[)" + items + R"(]}}}}}}]}}}}})";
}

class OnlineCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    rig_.serve_home();
    auto music = std::make_shared<MusicService>();
    music->engineDir = dir_.path() / "bin";
    music->tubelink = rig_.client();
    ytdlp_.install();
    auto state = std::make_shared<AppState>();
    state->db = *Database::open(dir_.path() / "morvanta.db");
    state->cacheDir = dir_.path() / "stream_cache";
    state->downloadDir = dir_.path() / "Morvanta Downloads";
    state->music = music;
    state->prefetcher = std::make_shared<Prefetcher>(state->cacheDir);
    // The engine's commands queue up unread: what a play hands over is all that counts here.
    auto [sender, receiver] = make_channel<AudioCommand>();
    // Kept in the fixture so that the receiving end of the channel exists for as long as the tests
    // send to it.
    engineCommands_.emplace(std::move(receiver));
    state->engine = std::make_shared<AudioEngine>(std::move(sender), std::make_shared<SharedPlaybackState>(),
                                                  EqSettings{}, std::make_shared<test_support::RecordingListener>());
    db_ = state->db;
    managed_.manage(state);
  }

  std::string call(const std::string& name, const std::string& args_json) {
    return test_support::dispatch_call(dispatcher_, name, args_json);
  }

  // Members are destroyed from the bottom up: the dispatcher goes before the pool, the state and
  // the shell it works with, and the directory goes last. The fake yt-dlp takes its path from
  // dir_, so it has to be declared after it.
  test_support::TempDir dir_;
  tubelink::testing::TestRig rig_;
  test_support::FakeYtDlp ytdlp_{dir_.path() / "bin"};
  test_support::RecordingApp shell_;
  std::optional<AudioCommandReceiver> engineCommands_;
  ManagedState managed_;
  // Two workers, which the four downloads and the six plays below are meant to outnumber.
  TaskPool pool_{2};
  Dispatcher dispatcher_{shell_, managed_, pool_};
  std::shared_ptr<Database> db_;
};

TEST_F(OnlineCommands, SmartRadioDropsTheSeedAndTakesStoredLikes) {
  Track liked = test_support::service_track("liked_one");
  liked.isLiked = true;
  ASSERT_TRUE(db_->upsert_track(liked));
  // Both entries of the seed have to go, not just the first, which leaves two of the four items in
  // the queue's order.
  rig_.site.on("/youtubei/v1/next", Answer{200, radio_answer({"seed", "liked_one", "seed", "other"})});
  auto answer = json::parse(call("get_smart_radio", R"({"videoId":"seed"})"));
  ASSERT_TRUE(answer);
  const auto& tracks = answer->as_array();
  ASSERT_EQ(tracks.size(), 2u);
  EXPECT_EQ(tracks[0].find("id")->as_string(), "liked_one");
  EXPECT_TRUE(tracks[0].find("isLiked")->as_bool());
  EXPECT_EQ(tracks[0].find("title")->as_string(), "T");  // the service's fields stay
  // "other" has no row in the library, so it keeps the default.
  EXPECT_FALSE(tracks[1].find("isLiked")->as_bool());
}

TEST_F(OnlineCommands, FailuresAnswerTheirTexts) {
  rig_.site.on("/youtubei/v1/search", Answer{403, "{}"});
  EXPECT_EQ(call("search_music", R"({"query":"x"})"), "error: YTMusic search failed: http status code: 403 message: ");
  EXPECT_EQ(call("search_music", R"({})"),
            "error: invalid args `query` for command `search_music`: command search_music missing required key query");
  // A single request means that the call without a query was refused before the service was asked,
  // and that the 403 was not tried again.
  EXPECT_TRUE(rig_.site.seen("/youtubei/v1/search?prettyPrint=false").size() == 1);
}

TEST_F(OnlineCommands, DownloadAnswersThePathAsAJsonString) {
  ytdlp_.scenario(1, "make m4a 9000");
  Track track = test_support::service_track("dQw4w9WgXcQ");
  track.title = "Say \"Hi\"";
  std::string answer = call("download_track", R"({"track":)" + track_to_json(track) + "}");
  // Each quote in the title becomes an underscore and one more separates the id, so `Say "Hi"`
  // ends up as "Say _Hi_" followed by "_dQw4w9WgXcQ".
  const std::string file = (dir_.path() / "Morvanta Downloads" / "Rick Astley - Say _Hi__dQw4w9WgXcQ.m4a").string();
  EXPECT_EQ(answer, "\"" + file + "\"");
  auto events = shell_.events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].name, "download-progress");
  EXPECT_EQ(events[1].payload, R"({"trackId":"dQw4w9WgXcQ","progress":100.0,"status":"completed","localPath":")" +
                                   file + R"(","error":null})");
}

// More downloads than the task pool has workers, all held in their extraction: a search
// still gets its answer.
TEST_F(OnlineCommands, DownloadsDoNotHoldTheTaskPool) {
  // Each run waits for the file "go" and gives up after 2000 rounds of 10 ms, about 20 seconds, so
  // the downloads come to an end even if the test never releases them.
  for (int run = 1; run <= 4; ++run)
    ytdlp_.scenario(run, "i=0; while [ ! -f \"$dir/go\" ] && [ $i -lt 2000 ]; do sleep 0.01; i=$((i+1)); done; "
                         "make m4a 9000");
  std::vector<std::future<CommandResult>> downloads;
  // Created at its full size because the responders refer to its elements, which must neither move
  // nor go away before all the downloads have answered.
  std::vector<std::promise<CommandResult>> answers(4);
  for (int i = 0; i < 4; ++i) {
    downloads.push_back(answers[i].get_future());
    Track track = test_support::service_track("video" + std::to_string(i));
    dispatcher_.handle_call("download_track", *json::parse(R"({"track":)" + track_to_json(track) + "}"),
                            [&answers, i](CommandResult r) { answers[i].set_value(std::move(r)); });
  }
  // The search must be sent while an extraction is under way. One started run is enough for that;
  // how many run side by side is left open.
  ASSERT_TRUE(test_support::eventually([&] { return ytdlp_.runs() >= 1; }));
  rig_.site.on("/youtubei/v1/search", Answer{403, "{}"});
  std::promise<CommandResult> searched;
  dispatcher_.handle_call("search_music", *json::parse(R"({"query":"x"})"),
                          [&](CommandResult r) { searched.set_value(std::move(r)); });
  auto search = searched.get_future();
  // Kept in a variable and asserted only after the downloads are released and collected. Leaving
  // the test at this point would destroy the promises while responders still refer to them.
  const bool answered = search.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  test_support::write_text(dir_.path() / "bin" / "go", "");
  for (auto& d : downloads) EXPECT_TRUE(d.get());
  ASSERT_TRUE(answered) << "the search waited for the downloads";
  // The search ends in the 403 set up above; what counts is that it was answered at all.
  EXPECT_FALSE(search.get());
}

TEST_F(OnlineCommands, PrefetchAnswersNullAtOnceAndFillsTheCacheBehind) {
  Track local = test_support::local_track("local_1");
  // A local track starts no extraction, so the service track further down is the first run and
  // gets scenario 1.
  EXPECT_EQ(call("prefetch_track", R"({"track":)" + track_to_json(local) + "}"), "null");
  ytdlp_.scenario(1, "make m4a 9000");
  EXPECT_EQ(call("prefetch_track", R"({"track":)" + track_to_json(test_support::service_track("dQw4w9WgXcQ")) + "}"),
            "null");
  EXPECT_TRUE(test_support::eventually([&] {
    std::error_code ec;
    // For a missing file this overload sets ec and returns the largest value of its type, which is
    // not 9000, so the polling simply goes on until the file is complete.
    return std::filesystem::file_size(dir_.path() / "stream_cache" / "dQw4w9WgXcQ.m4a", ec) == 9000;
  }));
  EXPECT_EQ(ytdlp_.runs(), 1);  // the local track started nothing
  EXPECT_TRUE(shell_.events().empty());
}

// Answers of calls made without waiting, collected as they come.
class Answers {
 public:
  // Answers may come in any order, so each is stored under the index of its call. The callback
  // keeps a pointer to this object, which has to outlive the calls it was handed to.
  Responder responder(std::size_t index) {
    return [this, index](CommandResult r) {
      std::lock_guard lock(mutex_);
      answers_[index] = std::move(r);
      arrived_.notify_all();
    };
  }
  // Waits until `count` answers have come; a generous bound is the last guard.
  bool wait_for(std::size_t count) {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, std::chrono::seconds(30), [&] { return answers_.size() >= count; });
  }
  // Returns a copy made under the lock, so the caller can go through it while further answers
  // arrive.
  std::map<std::size_t, CommandResult> taken() {
    std::lock_guard lock(mutex_);
    return answers_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::map<std::size_t, CommandResult> answers_;
};

std::string track_args(const Track& track) { return R"({"track":)" + track_to_json(track) + "}"; }

// Plays of imported tracks whose search hangs, more than the task pool has workers:
// each play overtaken leaves its search, so only the newest holds a worker and other
// commands still run.
TEST_F(OnlineCommands, OvertakenPlaysOfImportedTracksLeaveTheirSearches) {
  // The request is recorded by the site, but its answer waits for the gate. The answer has no
  // results, so a search that does run to its end finds nothing.
  tubelink::testing::AnswerGate gate;
  rig_.site.on("/youtubei/v1/search",
               gate.held(Answer{200, R"({"contents":{"tabbedSearchResultsRenderer":{"tabs":[{"tabRenderer":)"
                                     R"({"content":{"sectionListRenderer":{"contents":[]}}}}]}}})"}));
  constexpr std::size_t kPlays = 6;
  Answers plays;
  const std::string searchPath = "/youtubei/v1/search?prettyPrint=false";
  bool searching = true;
  // Each play comes once the one before it waits for its search's answer.
  for (std::size_t i = 0; i < kPlays && searching; ++i) {
    Track imported = test_support::service_track("sp_imported" + std::to_string(i));
    dispatcher_.handle_call("play_track", *json::parse(track_args(imported)), plays.responder(i));
    // Seeing request i + 1 shows that play i is now inside its search. If it never comes, the loop
    // stops instead of failing the test there, so that the gate below is still opened.
    searching = test_support::eventually([&] { return rig_.site.seen(searchPath).size() == i + 1; });
  }
  // Five of the six have to answer while the gate is shut, which they can do only by leaving their
  // searches.
  const bool overtakenLeft = searching && plays.wait_for(kPlays - 1);
  Answers other;
  // Any command that needs a worker would do; this one does not touch the held search.
  dispatcher_.handle_call("import_spotify_csv", *json::parse(R"({"csvText":"Title\nSong\n","playlistName":"P"})"),
                          other.responder(0));
  const bool otherAnswered = other.wait_for(1);
  // Opened before the first assertion, so that a failing test does not leave workers waiting for
  // an answer that never comes.
  gate.open();
  ASSERT_TRUE(overtakenLeft) << "overtaken plays stayed in their searches";
  ASSERT_TRUE(otherAnswered) << "the searches held the task pool";
  ASSERT_TRUE(plays.wait_for(kPlays));
  std::size_t failed = 0;
  // Being overtaken is no error: those plays answer with a value, and only the newest reports that
  // its track was not found.
  for (const auto& [i, answer] : plays.taken()) {
    if (answer) continue;
    ++failed;  // the newest, whose search found nothing
    EXPECT_EQ(answer.error(), "Lagu \"Never Gonna Give You Up\" tidak ditemukan di YouTube Music.");
  }
  EXPECT_EQ(failed, 1u);
  EXPECT_TRUE(other.taken().at(0));
  // A turn may be returned a moment after the answer, hence the polling. Every one has to come
  // back, or later searches would have fewer turns to share.
  EXPECT_TRUE(test_support::eventually([&] {
    return managed_.get()->music->importedTrackSearches.free_slots() == kImportedTrackSearches;
  }));
}

// A play overtaken while yt-dlp runs for it ends that run (and what the run started)
// and answers at once.
TEST_F(OnlineCommands, AnOvertakenPlayEndsItsExtraction) {
  // The run starts a child process and publishes its id through a rename, so the test cannot read
  // half a number. It then waits for "go" or for 6000 rounds of 10 ms, about a minute, before it
  // ends the child and makes the file.
  ytdlp_.scenario(1, "sleep 60 & echo $! > \"$dir/child.tmp\"; mv \"$dir/child.tmp\" \"$dir/child\"; "
                     "i=0; while [ ! -f \"$dir/go\" ] && [ $i -lt 6000 ]; do sleep 0.01; i=$((i+1)); done; "
                     "kill $!; make m4a 9000");
  Answers first;
  dispatcher_.handle_call("play_track", *json::parse(track_args(test_support::service_track("dQw4w9WgXcQ"))),
                          first.responder(0));
  const auto childFile = dir_.path() / "bin" / "child";
  // Once the id can be read, both the run and its child exist, so the newer play really does
  // overtake a running extraction.
  ASSERT_TRUE(test_support::eventually([&] { return !test_support::read_file(childFile).empty(); }));
  const int child = std::stoi(test_support::read_file(childFile));

  const auto file = dir_.path() / "b.flac";
  // The content does not matter, since nothing reads the engine's commands here. A local file
  // needs no extraction either, which keeps the count of runs at 1.
  test_support::write_sized(file, 100);
  Track newer = test_support::local_track("local_b");
  newer.localPath = file.string();
  EXPECT_FALSE(call("play_track", track_args(newer)).starts_with("error"));
  // Both results are taken before "go" is written, so a run that was left alive cannot finish by
  // itself and pass for one that was ended. Writing the file afterwards lets such a run finish
  // soon.
  const bool answered = first.wait_for(1);
  const bool ended = test_support::eventually([&] { return test_support::process_gone(child); });
  test_support::write_text(dir_.path() / "bin" / "go", "");
  ASSERT_TRUE(answered) << "the overtaken play waited for its extraction";
  EXPECT_TRUE(ended) << "the overtaken play's yt-dlp run went on";
  auto answer = first.taken().at(0);
  ASSERT_TRUE(answer) << answer.error();
  // The overtaken play answers with the track that replaced it, not with its own.
  EXPECT_NE(answer->find(R"("id":"local_b")"), std::string::npos) << *answer;
  EXPECT_EQ(ytdlp_.runs(), 1);
  EXPECT_TRUE(test_support::eventually([&] { return managed_.get()->music->runs.free_slots() == kExtractionRuns; }));
  // An extraction that was ended leaves nothing under the track's name in the cache.
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "stream_cache" / "dQw4w9WgXcQ.m4a"));
}

}  // namespace
}  // namespace morvanta
