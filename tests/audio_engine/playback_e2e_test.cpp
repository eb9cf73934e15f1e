// Plays generated FLACs through morvanta-headless on a real output (PulseAudio's
// null sink, started by scripts/with-pulseaudio) and checks the events, the
// play-history row and, from the sink's monitor, the sound itself.

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "audio_fixtures.h"
#include "common/json_read.h"
#include "db/sqlite.h"
#include "headless_process.h"
#include "monitor_recording.h"
#include "temp_dir.h"

namespace morvanta {
namespace {

using namespace std::chrono_literals;
using test_support::HeadlessProcess;
using test_support::RecordedEvent;
using test_support::StereoPcm;
using test_support::TempDir;

// Reads the server-sent events of the bridge on a thread of its own.
class EventStream {
 public:
  EventStream(const HeadlessProcess& app) : client_(app.client()) {
    thread_ = std::thread([this, path = "/events?key=" + app.key()] {
      client_.Get(path.c_str(), [this](const char* data, std::size_t size) {
        feed(std::string_view(data, size));
        return !stopping_.load();
      });
    });
  }
  ~EventStream() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
  }

  // Waits for the first event from `from` on that satisfies the test; answers its index.
  template <class Pred>
  std::optional<std::size_t> wait_for(std::size_t from, Pred pred, std::chrono::seconds timeout = 20s) {
    std::unique_lock lock(mutex_);
    std::optional<std::size_t> found;
    changed_.wait_for(lock, timeout, [&] {
      for (std::size_t i = from; i < events_.size(); ++i)
        if (pred(events_[i])) return (found = i).has_value();
      return false;
    });
    return found;
  }
  // Waits for the stream's first bytes: the bridge has subscribed it by then.
  bool wait_open(std::chrono::seconds timeout = 20s) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return open_; });
  }
  std::vector<RecordedEvent> events() {
    std::lock_guard lock(mutex_);
    return events_;
  }

 private:
  void feed(std::string_view chunk) {
    std::lock_guard lock(mutex_);
    open_ = true;
    pending_ += chunk;
    for (std::size_t end; (end = pending_.find("\n\n")) != std::string::npos; pending_.erase(0, end + 2)) {
      RecordedEvent event;
      std::string_view block(pending_.data(), end);
      for (std::size_t pos = 0; pos <= block.size();) {
        std::size_t eol = std::min(block.find('\n', pos), block.size());
        std::string_view line = block.substr(pos, eol - pos);
        if (line.starts_with("event: ")) event.name = line.substr(7);
        if (line.starts_with("data: ")) event.payload = line.substr(6);
        pos = eol + 1;
      }
      if (!event.name.empty()) events_.push_back(std::move(event));
    }
    changed_.notify_all();
  }

  httplib::Client client_;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string pending_;
  bool open_ = false;
  std::vector<RecordedEvent> events_;
};

json::Value payload(const RecordedEvent& e) { return test_support::parse_payload(e); }

// Asks for the state until it satisfies the test: the answer is the state at that moment,
// wherever the event stream's reader has got to.
template <class Pred>
bool wait_for_state(HeadlessProcess& app, Pred pred, std::chrono::milliseconds timeout = 20s) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  do {
    auto [status, body] = app.invoke("get_playback_state", "{}");
    if (status == 200 && pred(RecordedEvent{"playback-state", body})) return true;
    std::this_thread::sleep_for(20ms);
  } while (std::chrono::steady_clock::now() < until);
  return false;
}
bool is_playing(const RecordedEvent& e) {
  return e.name == "playback-state" && payload(e).find("isPlaying")->as_bool();
}
std::uint64_t field(const RecordedEvent& e, const char* key) { return *json::read_u64(*payload(e).find(key)); }

// Whether some client's stream plays on the sound server: a stopped one is corked.
bool a_stream_plays() {
  FILE* pactl = popen("LC_ALL=C pactl list sink-inputs", "r");
  if (!pactl) return true;
  std::string text;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pactl)) text.append(buffer, n);
  pclose(pactl);
  return text.find("Corked: no") != std::string::npos;
}
bool wait_for_no_stream(std::chrono::seconds timeout = 20s) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (a_stream_plays()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

// Whether the process has a library of that name mapped.
bool maps_library(pid_t pid, std::string_view name) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find(name) != std::string::npos) return true;
  return false;
}

std::string local_track(const std::string& id, const std::filesystem::path& file) {
  return R"({"id":")" + id + R"(","title":"Tone","artist":"Generator","album":"Tests",)"
         R"("durationMs":0,"coverUrl":"","source":"local","qualityTier":"LOSSLESS",)"
         R"("codec":"FLAC","sampleRate":44100,"bitDepth":16,"bitrateKbps":null,)"
         R"("localPath":")" + file.string() + R"(","isDownloaded":false,"isLiked":false})";
}

TEST(PlaybackEndToEnd, PlaysAGeneratedFlacToItsEndAndRecordsThePlay) {
  ASSERT_NE(std::getenv("PULSE_SERVER"), nullptr) << "run through scripts/with-pulseaudio";
  TempDir dir;
  const auto flac = dir.path() / "tone.flac";
  ASSERT_TRUE(test_support::make_sine(flac, 12.0, 44100, 2, "-c:a flac"));

  HeadlessProcess app(MORVANTA_HEADLESS, dir.path() / "data");
  EventStream stream(app);
  ASSERT_TRUE(stream.wait_open()) << "the event stream did not open";
  // libavformat: ALSA's a52 plugin, which PortAudio loads while it lists the devices as the
  // output opens, brings libavcodec along, but nothing but our own decoding needs libavformat.
  EXPECT_FALSE(maps_library(app.pid(), "/libavformat.so")) << "FFmpeg was loaded before anything was decoded";

  auto [status, body] = app.invoke("play_track", R"({"track":)" + local_track("local_e2e", flac) + "}");
  ASSERT_EQ(status, 200) << body;
  EXPECT_EQ(payload(RecordedEvent{"", body}).find("currentTrack")->find("id")->as_string(), "local_e2e");

  auto loading = stream.wait_for(0, [](const RecordedEvent& e) {
    return e.name == "playback-state" && payload(e).find("isLoading")->as_bool();
  });
  ASSERT_TRUE(loading) << "no loading event";
  auto playing = stream.wait_for(*loading, is_playing);
  ASSERT_TRUE(playing) << "the output never started: " << app.invoke("get_playback_state", "{}").second;
  EXPECT_EQ(field(stream.events()[*playing], "durationMs"), 12000u);
  EXPECT_TRUE(maps_library(app.pid(), "/libavformat.so"));

  // A seek to 10.5 s counts as 10.5 s played: the history row follows at once, and
  // the rest of the file plays out to its end.
  ASSERT_EQ(app.invoke("seek_playback", R"({"positionMs":10500})").first, 200);
  auto ended = stream.wait_for(*playing, [](const RecordedEvent& e) { return e.name == "track-ended"; });
  ASSERT_TRUE(ended) << "no track-ended";
  auto events = stream.events();
  const RecordedEvent& last = events[*ended - 1];
  EXPECT_EQ(last.name, "playback-state");
  EXPECT_FALSE(payload(last).find("isPlaying")->as_bool());
  EXPECT_EQ(field(last, "positionMs"), 12000u);
  EXPECT_EQ(events[*ended].payload, "null");

  // Ticks between the seek and the final state move forward from 10.5 s.
  std::uint64_t previous = 0;
  for (std::size_t i = *playing; i + 1 < *ended; ++i) {
    const std::uint64_t position = field(events[i], "positionMs");
    if (position >= 10500) {
      EXPECT_GE(position, previous);
      previous = position;
    }
  }
  EXPECT_GE(previous, 10500u);

  auto db = sql::Connection::open((dir.path() / "data" / "com.morvanta.app" / "morvanta.db").string());
  ASSERT_TRUE(db);
  auto rows = db->query("SELECT track_id, duration_ms, year FROM play_history", {}, [](sql::Statement& s) {
    return std::make_tuple(*s.column_text(0), *s.column_int(1), *s.column_int(2));
  });
  ASSERT_TRUE(rows) << rows.error();
  ASSERT_EQ(rows->size(), 1u);
  EXPECT_EQ(std::get<0>((*rows)[0]), "local_e2e");
  EXPECT_EQ(std::get<1>((*rows)[0]), 180000) << "the track itself declared no length";
  EXPECT_GE(std::get<2>((*rows)[0]), 2024);
  app.stop();
}

// Where the frames of `part` begin in `whole`, searched by its first 32 frames.
std::optional<std::size_t> find_frames(const StereoPcm& whole, const StereoPcm& part) {
  const std::size_t key = std::min<std::size_t>(part.size(), 64);
  for (auto from = whole.begin();;) {
    auto at = std::search(from, whole.end(), part.begin(), part.begin() + static_cast<std::ptrdiff_t>(key));
    if (at == whole.end()) return std::nullopt;
    const auto index = static_cast<std::size_t>(at - whole.begin());
    if (index % 2 == 0) return index;
    from = at + 1;
  }
}

// How many frames of `part` the recording holds from `at` on before it differs.
std::size_t frames_alike(const StereoPcm& whole, std::size_t at, const StereoPcm& part) {
  const std::size_t n = std::min(part.size(), whole.size() - at);
  auto differs = std::mismatch(part.begin(), part.begin() + static_cast<std::ptrdiff_t>(n),
                               whole.begin() + static_cast<std::ptrdiff_t>(at));
  return static_cast<std::size_t>(differs.first - part.begin()) / 2;
}

// With the volume at 1 and no curve the sink gets the decoded samples unchanged, so the
// recording must hold every frame of the track: none lost at a pause long enough for the
// device to stop (shortened to 0.5 s here), none at the end, where the next track (asked
// for on `track-ended`, as the page does) follows, and none at the end of that one, after
// which the device goes idle.
TEST(PlaybackEndToEnd, EveryFrameIsHeardBeforeTheEndIsAnnouncedAndAPauseLosesNone) {
  ASSERT_NE(std::getenv("PULSE_SERVER"), nullptr) << "run through scripts/with-pulseaudio";
  TempDir dir;
  const auto first = dir.path() / "first.flac", next = dir.path() / "next.flac";
  ASSERT_TRUE(test_support::make_noise_ending_in_tone(first, 7, 1.9));
  ASSERT_TRUE(test_support::make_noise_ending_in_tone(next, 11, 0.9));
  ASSERT_TRUE(test_support::decode_to_s16le(first, dir.path() / "first.raw"));
  ASSERT_TRUE(test_support::decode_to_s16le(next, dir.path() / "next.raw"));
  const StereoPcm firstFrames = test_support::sounding_frames(test_support::read_s16le(dir.path() / "first.raw"));
  const StereoPcm nextFrames = test_support::sounding_frames(test_support::read_s16le(dir.path() / "next.raw"));

  HeadlessProcess app(MORVANTA_HEADLESS, dir.path() / "data", {}, {"--pause-stop-ms", "500"});
  EventStream stream(app);
  ASSERT_TRUE(stream.wait_open()) << "the event stream did not open";
  // After the pause a new stream starts: the recording lags behind enough to hold its start.
  test_support::MonitorRecording recording(44100, 2000ms);
  ASSERT_EQ(app.invoke("set_volume", R"({"volume":1})").first, 200);

  // The device runs before the first track starts: what a null sink does with a stream
  // that starts on an idle sink is no part of the claim.
  ASSERT_EQ(app.invoke("play_track", R"({"track":)" + local_track("local_next", next) + "}").first, 200);
  ASSERT_TRUE(wait_for_state(app, [](const RecordedEvent& e) { return is_playing(e) && field(e, "positionMs") >= 200; }))
      << "the device never started";
  ASSERT_EQ(app.invoke("play_track", R"({"track":)" + local_track("local_first", first) + "}").first, 200);
  ASSERT_TRUE(wait_for_state(app, [](const RecordedEvent& e) {
    return is_playing(e) && payload(e).find("currentTrack")->find("id")->as_string() == "local_first" &&
           field(e, "positionMs") >= 500;
  })) << "the first track never got going";
  const std::size_t beforePause = stream.events().size();
  ASSERT_EQ(app.invoke("pause_playback", "{}").first, 200);
  auto paused = stream.wait_for(beforePause, [](const RecordedEvent& e) {
    return e.name == "playback-state" && !payload(e).find("isPlaying")->as_bool();
  });
  ASSERT_TRUE(paused);
  const std::uint64_t pausedAt = field(stream.events()[*paused], "positionMs");
  ASSERT_TRUE(wait_for_no_stream()) << "the device still runs long after the pause";
  ASSERT_EQ(app.invoke("resume_playback", "{}").first, 200);
  // A bound for "it happens" only; the time to the first sound is measured in bench/audio.
  EXPECT_TRUE(wait_for_state(app, [&](const RecordedEvent& e) { return is_playing(e) && field(e, "positionMs") > pausedAt; }))
      << "the position stood still after the resume";

  auto ended = stream.wait_for(*paused, [](const RecordedEvent& e) { return e.name == "track-ended"; });
  ASSERT_TRUE(ended) << "no track-ended";
  ASSERT_EQ(app.invoke("play_track", R"({"track":)" + local_track("local_next", next) + "}").first, 200);
  auto lastEnded = stream.wait_for(*ended + 1, [](const RecordedEvent& e) { return e.name == "track-ended"; });
  ASSERT_TRUE(lastEnded) << "the next track never ended";
  // The first track's last second, then straight on the next track, to its end.
  const StereoPcm lastSecond(firstFrames.end() - 2 * 44100, firstFrames.end());
  auto next_after_first = [&](const StereoPcm& heard) -> std::optional<std::size_t> {
    auto tail = find_frames(heard, lastSecond);
    if (!tail || frames_alike(heard, *tail, lastSecond) != 44100) return std::nullopt;
    return *tail + lastSecond.size();
  };
  // The recording lags behind: it is stopped once it holds that end (or never will).
  EXPECT_TRUE(recording.wait_until_holding(
      [&](const StereoPcm& pcm) {
        const StereoPcm sounding = test_support::sounding_frames(pcm);
        auto after = next_after_first(sounding);
        return after && frames_alike(sounding, *after, nextFrames) == nextFrames.size() / 2;
      },
      20s));
  const StereoPcm heard = test_support::sounding_frames(recording.stop());
  app.stop();

  auto start = find_frames(heard, firstFrames);
  ASSERT_TRUE(start) << "the first track's opening is not in the recording";
  const std::size_t total = firstFrames.size() / 2;
  EXPECT_EQ(frames_alike(heard, *start, firstFrames), total)
      << "the recording holds the first " << frames_alike(heard, *start, firstFrames) << " of " << total
      << " frames of the track";
  auto tail = find_frames(heard, lastSecond);
  ASSERT_TRUE(tail) << "the last second of the track is not in the recording";
  EXPECT_EQ(frames_alike(heard, *tail, lastSecond), 44100u) << "the end of the track is cut";
  const std::size_t after = *tail + lastSecond.size();
  ASSERT_LE(after, heard.size()) << "the recording ends inside the first track";
  EXPECT_EQ(frames_alike(heard, after, nextFrames), nextFrames.size() / 2)
      << "the next track does not follow straight on, or its end is cut";
}

}  // namespace
}  // namespace morvanta
