// A new user's online session through morvanta-headless's bridge, with every service
// a loopback stand-in: search, play a service track (yt-dlp fetched and run, then the
// stream cache on the second play), download it with its progress events; and quitting
// while a download runs.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <sstream>
#include <thread>

#include "common/json_value.h"
#include "fake_site.h"
#include "fake_ytdlp.h"
#include "headless_process.h"
#include "process_state.h"
#include "temp_dir.h"

namespace morvanta {
namespace {

namespace fs = std::filesystem;
using test_support::eventually;
using test_support::sha256_hex;
using tubelink::testing::Answer;

// The page's event stream, collected in the background.
class EventStream {
 public:
  // The lambda returns false once stop_ is set, which makes httplib abandon the otherwise
  // open-ended GET. The flag is looked at only when a piece of the stream arrives.
  EventStream(int port, const std::string& key)
      : thread_([this, port, key] {
          httplib::Client c("127.0.0.1", port);
          c.Get(("/events?key=" + key).c_str(), [this](const char* data, size_t n) {
            std::lock_guard lock(mutex_);
            text_.append(data, n);
            return !stop_;
          });
        }) {}
  // stop_ has to be set before the join. The thread notices it on the next piece of data, or
  // leaves when the GET ends by itself, so the join can take until then.
  ~EventStream() {
    stop_ = true;
    thread_.join();
  }
  // Hands out a copy made under the lock, so a test can search it while the thread goes on
  // appending.
  std::string text() const {
    std::lock_guard lock(mutex_);
    return text_;
  }

 private:
  mutable std::mutex mutex_;
  std::string text_;
  std::atomic<bool> stop_{false};
  // Must stay the last member: members are initialised in declaration order, and the thread uses
  // the mutex, the text and the flag as soon as it starts.
  std::thread thread_;
};

// Throws on malformed JSON, which GoogleTest reports as a failure of the running test, so callers
// can use the value without a check of their own.
json::Value parse(const std::string& text) {
  auto v = json::parse(text);
  if (!v) throw std::runtime_error("not JSON: " + text);
  return *v;
}

TEST(OnlineFlow, SearchPlayTwiceAndDownload) {
  test_support::TempDir dir;
  tubelink::testing::FakeSite site;
  site.on("/", Answer{200, "<html>\"visitorData\":\"CgtWSVNJVE9SMTIz\"</html>", "text/html"});
  site.on("/sw.js", Answer{200, "var x={\"INNERTUBE_CONTEXT_CLIENT_VERSION\":\"1.20250101.01.00\"};", "text/javascript"});
  site.on("/youtubei/v1/search", Answer{200, test_support::read_file(std::string(ANSWER_FIXTURES) + "/search_composite.json")});
  const std::string script = test_support::fake_ytdlp_script();
  // The latest address only redirects to the versioned one. SHA2-256SUMS is registered under the
  // versioned path alone, so a lookup beside the latest address has no answer here.
  site.on("/yt-dlp/yt-dlp/releases/latest/download/yt-dlp_linux",
          Answer{302, "", "text/plain", {{"Location", "/yt-dlp/yt-dlp/releases/download/2099.01.01/yt-dlp_linux"}}});
  site.on("/yt-dlp/yt-dlp/releases/download/2099.01.01/yt-dlp_linux", Answer{200, script, "application/octet-stream"});
  // The digest is computed from the very string served as the program, so the two agree even after
  // the script is edited.
  site.on("/yt-dlp/yt-dlp/releases/download/2099.01.01/SHA2-256SUMS",
          Answer{200, sha256_hex(script) + "  yt-dlp_linux\n", "text/plain"});

  // What yt-dlp "downloads": three seconds of a tone.
  const fs::path tone = dir.path() / "tone.m4a";
  // Needs ffmpeg on the PATH. Real audio is used instead of the zero bytes `make` writes, because
  // the test later waits for the player to report that it is playing.
  ASSERT_EQ(std::system(("ffmpeg -loglevel error -y -f lavfi -i sine=frequency=440:duration=3 -c:a aac '" +
                         tone.string() + "'")
                            .c_str()),
            0);
  const fs::path data = dir.path() / "data" / "com.morvanta.app";
  // install() is deliberately not called: this creates only the bin folder, so the script has to
  // come from the release addresses above. Its run counter and scenario files then live beside it
  // in this folder.
  test_support::FakeYtDlp ytdlp(data / "bin");
  ytdlp.scenario(1, "copy '" + tone.string() + "' m4a");
  // Run 2 is left for the download, since the second play is expected to start no run.
  ytdlp.scenario(2, "copy '" + tone.string() + "' m4a");

  test_support::HeadlessProcess app(MORVANTA_HEADLESS, dir.path() / "data", {}, {"--services-at", site.base()});
  EventStream events(app.port(), app.key());

  auto [searched, found] = app.invoke("search_music", R"({"query":"daft punk"})");
  ASSERT_EQ(searched, 200) << found;
  json::Value tracks = parse(found);
  ASSERT_EQ(tracks.as_array().size(), 5u);
  // Cuts the first track out of the array text. In [{"a":1},{"b":2}] the separator is found at 7,
  // and seven characters from index 1 give {"a":1}, closing brace included. This needs at least
  // two tracks, which the size check ensures, and no such separator inside the first one.
  const std::string track = "{\"track\":" + found.substr(1, found.find("},{") ) + "}";
  EXPECT_NE(track.find("\"id\":\"card1video\""), std::string::npos);

  auto [played, state] = app.invoke("play_track", track);
  ASSERT_EQ(played, 200) << state;
  EXPECT_EQ(ytdlp.runs(), 1);
  EXPECT_TRUE(fs::exists(data / "stream_cache" / "card1video.m4a"));
  EXPECT_TRUE(eventually([&] {
    auto now = parse(app.invoke("get_playback_state", "{}").second);
    return now.find("isPlaying")->as_bool();
  }));
  auto now = parse(app.invoke("get_playback_state", "{}").second);
  EXPECT_EQ(now.find("currentTrack")->find("codec")->as_string(), "M4A");

  auto [again, again_state] = app.invoke("play_track", track);
  ASSERT_EQ(again, 200) << again_state;
  EXPECT_EQ(ytdlp.runs(), 1);  // the stream cache answered

  auto [downloaded, path] = app.invoke("download_track", track);
  ASSERT_EQ(downloaded, 200) << path;
  const std::string file = (data / "Morvanta Downloads" / "Daft Punk - Get Lucky_card1video.m4a").string();
  EXPECT_EQ(path, "\"" + file + "\"");
  EXPECT_TRUE(fs::exists(file));
  // Events arrive on another thread and may trail the reply to download_track, so the log is
  // copied only after the completed event has been seen.
  EXPECT_TRUE(eventually([&] { return events.text().find("\"status\":\"completed\"") != std::string::npos; }));
  const std::string log = events.text();
  // The text is matched byte for byte, so field order, the 18.0 number format and the explicit
  // nulls are all part of what the page receives.
  const std::string start =
      "event: download-progress\ndata: "
      R"({"trackId":"card1video","progress":18.0,"status":"downloading","localPath":null,"error":null})";
  const std::string done = "event: download-progress\ndata: "
                           R"({"trackId":"card1video","progress":100.0,"status":"completed","localPath":")" +
                           file + R"(","error":null})";
  ASSERT_NE(log.find(start), std::string::npos) << log;
  EXPECT_GT(log.find(done), log.find(start)) << log;

  auto [listed, list] = app.invoke("get_library_tracks", R"({"filter":"downloaded"})");
  ASSERT_EQ(listed, 200);
  EXPECT_NE(list.find("\"localPath\":\"" + file + "\",\"isDownloaded\":true"), std::string::npos) << list;
}

// A download whose yt-dlp run (and the child it started) is still going when the program
// is asked to quit: the program ends at once and takes both with it.
TEST(OnlineFlow, QuittingEndsTheYtDlpRunsUnderWay) {
  test_support::TempDir dir;
  const fs::path data = dir.path() / "data" / "com.morvanta.app";
  test_support::FakeYtDlp ytdlp(data / "bin");
  ytdlp.install();
  // Records the shell's own process id and that of its background sleep. Writing to a temporary
  // name and renaming it means the test never reads a half-written pids file; the final wait keeps
  // the shell alive with its child.
  ytdlp.scenario(1, "sleep 60 & echo \"$$ $!\" > \"$dir/pids.tmp\"; mv \"$dir/pids.tmp\" \"$dir/pids\"; wait");
  test_support::HeadlessProcess app(MORVANTA_HEADLESS, dir.path() / "data", {},
                                    {"--services-at", "http://127.0.0.1:9"});
  const std::string track =
      R"({"track":{"id":"dQw4w9WgXcQ","title":"T","artist":"A","album":"","durationMs":0,"coverUrl":"",)"
      R"("source":"ytmusic","qualityTier":"HIGH","codec":"","bitrateKbps":0,"isLiked":false,"isDownloaded":false}})";
  // Runs on its own thread because the call is still open while the run sleeps. If the assertion
  // below returns early, the future's destructor waits for the call before track and app are
  // destroyed.
  auto download = std::async(std::launch::async, [&] { return app.invoke("download_track", track); });
  ASSERT_TRUE(eventually([&] { return fs::exists(data / "bin" / "pids"); }));
  std::istringstream pids(test_support::read_file(data / "bin" / "pids"));
  int run = 0, child = 0;
  pids >> run >> child;
  // Ten seconds is far below the 60 second sleep, so stopping in time shows that the program did
  // not sit out the run.
  EXPECT_TRUE(app.stop_within(std::chrono::seconds(10))) << "the program waited for the run";
  download.wait();
  EXPECT_TRUE(eventually([&] { return test_support::process_gone(run); }));
  // The sleep is a child of the script, not of the program, so ending the script alone would leave
  // it running.
  EXPECT_TRUE(eventually([&] { return test_support::process_gone(child); }));
}

}  // namespace
}  // namespace morvanta
