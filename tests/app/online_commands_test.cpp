// The online commands through the dispatcher, against a loopback YouTube Music and a
// fake yt-dlp.
#include <gtest/gtest.h>

#include <future>

#include "app/dispatcher.h"
#include "audio_engine/prefetch.h"
#include "dispatcher_call.h"
#include "fake_site.h"
#include "fake_ytdlp.h"
#include "recording_app.h"
#include "temp_dir.h"
#include "test_tracks.h"
#include "tubelink/client.h"

namespace morvanta {
namespace {

using tubelink::testing::Answer;

// A watch-next answer whose queue holds one item per id.
std::string radio_answer(const std::vector<std::string>& ids) {
  // Builds the JSON by hand, so the ids must not contain characters that need escaping. An empty
  // list gives a queue with no items.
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
  // Each test gets its own database, cache and download directories under `dir_`, and the state is
  // managed before the test makes its first call.
  void SetUp() override {
    rig_.serve_home();
    auto music = std::make_shared<MusicService>();
    // The same directory `ytdlp_` was built with, so the commands find the fake program there.
    music->engineDir = dir_.path() / "bin";
    music->tubelink = rig_.client();
    ytdlp_.install();
    auto state = std::make_shared<AppState>();
    state->db = *Database::open(dir_.path() / "morvanta.db");
    state->cacheDir = dir_.path() / "stream_cache";
    state->downloadDir = dir_.path() / "Morvanta Downloads";
    state->music = music;
    state->prefetcher = std::make_shared<Prefetcher>(state->cacheDir);
    // A second handle on the commands' own database, which lets a test plant rows that the next
    // call will read.
    db_ = state->db;
    managed_.manage(state);
  }

  std::string call(const std::string& name, const std::string& args_json) {
    return test_support::dispatch_call(dispatcher_, name, args_json);
  }

  test_support::TempDir dir_;
  tubelink::testing::TestRig rig_;
  // Must stay below `dir_`, because its initializer already asks for the directory's path.
  test_support::FakeYtDlp ytdlp_{dir_.path() / "bin"};
  test_support::RecordingApp shell_;
  ManagedState managed_;
  // `DownloadsDoNotHoldTheTaskPool` starts four downloads to exceed these two workers; raising
  // this number means raising that one too.
  TaskPool pool_{2};
  Dispatcher dispatcher_{shell_, managed_, pool_};
  std::shared_ptr<Database> db_;
};

TEST_F(OnlineCommands, SmartRadioDropsTheSeedAndTakesStoredLikes) {
  Track liked = test_support::service_track("liked_one");
  liked.isLiked = true;
  ASSERT_TRUE(db_->upsert_track(liked));
  // The seed stands in the queue twice and both entries must go, so four items leave two, in the
  // service's order.
  rig_.site.on("/youtubei/v1/next", Answer{200, radio_answer({"seed", "liked_one", "seed", "other"})});
  auto answer = json::parse(call("get_smart_radio", R"({"videoId":"seed"})"));
  ASSERT_TRUE(answer);
  const auto& tracks = answer->as_array();
  ASSERT_EQ(tracks.size(), 2u);
  EXPECT_EQ(tracks[0].find("id")->as_string(), "liked_one");
  EXPECT_TRUE(tracks[0].find("isLiked")->as_bool());
  EXPECT_EQ(tracks[0].find("title")->as_string(), "T");  // the service's fields stay
  // "other" has no row in the database, so it counts as not liked.
  EXPECT_FALSE(tracks[1].find("isLiked")->as_bool());
}

TEST_F(OnlineCommands, FailuresAnswerTheirTexts) {
  rig_.site.on("/youtubei/v1/search", Answer{403, "{}"});
  // The body `{}` holds no message, so the text ends right after `message: `.
  EXPECT_EQ(call("search_music", R"({"query":"x"})"), "error: YTMusic search failed: http status code: 403 message: ");
  EXPECT_EQ(call("search_music", R"({})"),
            "error: invalid args `query` for command `search_music`: command search_music missing required key query");
  // One request for two calls: the 403 was not tried again, and the call without a query was
  // refused before anything was sent.
  EXPECT_TRUE(rig_.site.seen("/youtubei/v1/search?prettyPrint=false").size() == 1);
}

TEST_F(OnlineCommands, DownloadAnswersThePathAsAJsonString) {
  // Scripts the first run of the fake program, which leaves an m4a of 9000 bytes.
  ytdlp_.scenario(1, "make m4a 9000");
  Track track = test_support::service_track("dQw4w9WgXcQ");
  // Each quote becomes an underscore in the file name: `Say "Hi"` turns into `Say _Hi_`, and the
  // underscore before the id makes the double one seen below.
  track.title = "Say \"Hi\"";
  std::string answer = call("download_track", R"({"track":)" + track_to_json(track) + "}");
  const std::string file = (dir_.path() / "Morvanta Downloads" / "Rick Astley - Say _Hi__dQw4w9WgXcQ.m4a").string();
  EXPECT_EQ(answer, "\"" + file + "\"");
  // Read without waiting, so both events must have been emitted by the time the command answers.
  auto events = shell_.events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].name, "download-progress");
  EXPECT_EQ(events[1].payload, R"({"trackId":"dQw4w9WgXcQ","progress":100.0,"status":"completed","localPath":")" +
                                   file + R"(","error":null})");
}

// More downloads than the task pool has workers, all held in their extraction: a search
// still gets its answer.
TEST_F(OnlineCommands, DownloadsDoNotHoldTheTaskPool) {
  // Each run loops until the file `go` exists. The limit of 2000 sleeps of 0.01 s, about 20 s,
  // lets the scripts end even if the test never creates it.
  for (int run = 1; run <= 4; ++run)
    ytdlp_.scenario(run, "i=0; while [ ! -f \"$dir/go\" ] && [ $i -lt 2000 ]; do sleep 0.01; i=$((i+1)); done; "
                         "make m4a 9000");
  std::vector<std::future<CommandResult>> downloads;
  // Sized once and never resized, because the callbacks keep a reference to it and set their own
  // element by index.
  std::vector<std::promise<CommandResult>> answers(4);
  for (int i = 0; i < 4; ++i) {
    downloads.push_back(answers[i].get_future());
    Track track = test_support::service_track("video" + std::to_string(i));
    // Goes to `handle_call` directly because `call()` waits for the answer, and these answers come
    // only after `go` is written.
    dispatcher_.handle_call("download_track", *json::parse(R"({"track":)" + track_to_json(track) + "}"),
                            [&answers, i](CommandResult r) { answers[i].set_value(std::move(r)); });
  }
  // Makes sure a download is really inside its extraction before the search is sent; otherwise the
  // search might simply get there first.
  ASSERT_TRUE(test_support::eventually([&] { return ytdlp_.runs() >= 1; }));
  rig_.site.on("/youtubei/v1/search", Answer{403, "{}"});
  std::promise<CommandResult> searched;
  dispatcher_.handle_call("search_music", *json::parse(R"({"query":"x"})"),
                          [&](CommandResult r) { searched.set_value(std::move(r)); });
  auto search = searched.get_future();
  // The outcome is only noted here and asserted after the downloads are released and collected. A
  // failing assertion at this point would leave the test while callbacks still refer to its local
  // promises.
  const bool answered = search.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  test_support::write_text(dir_.path() / "bin" / "go", "");
  for (auto& d : downloads) EXPECT_TRUE(d.get());
  ASSERT_TRUE(answered) << "the search waited for the downloads";
  // The site answers 403, so the search fails; what counts is that it was answered at all.
  EXPECT_FALSE(search.get());
}

TEST_F(OnlineCommands, PrefetchAnswersNullAtOnceAndFillsTheCacheBehind) {
  Track local = test_support::local_track("local_1");
  EXPECT_EQ(call("prefetch_track", R"({"track":)" + track_to_json(local) + "}"), "null");
  ytdlp_.scenario(1, "make m4a 9000");
  EXPECT_EQ(call("prefetch_track", R"({"track":)" + track_to_json(test_support::service_track("dQw4w9WgXcQ")) + "}"),
            "null");
  // The command answered before the file was there, so the test polls. With an error code,
  // `file_size` returns a huge value for a missing file instead of throwing, and the comparison is
  // just false.
  EXPECT_TRUE(test_support::eventually([&] {
    std::error_code ec;
    return std::filesystem::file_size(dir_.path() / "stream_cache" / "dQw4w9WgXcQ.m4a", ec) == 9000;
  }));
  EXPECT_EQ(ytdlp_.runs(), 1);  // the local track started nothing
  EXPECT_TRUE(shell_.events().empty());
}

}  // namespace
}  // namespace morvanta
