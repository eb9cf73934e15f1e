/*
 * Starts the real engine thread and talks to it only through its public side: send(), snapshot()
 * and the events it emits. One test covers a thread that cannot open an output, the other a play
 * and a pause through the channel. Since the thread runs at its own pace, the tests wait for an
 * event or retry within a limit rather than assume a moment.
 */
#include "audio_engine/engine_thread.h"

#include <gtest/gtest.h>

#include "audio_engine/audio_command.h"
#include "audio_engine/manual_output.h"
#include "audio_fixtures.h"
#include "temp_dir.h"

namespace morvanta {
namespace {

using namespace std::chrono_literals;
using test_support::RecordedEvent;
using test_support::RecordingListener;
using test_support::TempDir;

// Records a test failure and returns null if the database cannot be opened, so the caller needs no
// check of its own.
std::shared_ptr<Database> open_db(const TempDir& dir) {
  auto db = Database::open(dir.path() / "morvanta.db");
  EXPECT_TRUE(db);
  return db ? *db : nullptr;
}

TEST(EngineThread, WithoutAnOutputDeviceEverySendAnswersWhyAndTheLogHasTheDevicesText) {
  TempDir dir;
  testing::internal::CaptureStderr();
  auto listener = std::make_shared<RecordingListener>();
  auto engine = start_audio_engine(listener, open_db(dir), [] {
    return tl::expected<std::unique_ptr<AudioOutput>, std::string>(tl::unexpected(std::string("no default output device available")));
  });
  // Starting succeeds even without a device; the failure shows only in later sends and in the
  // state.
  ASSERT_TRUE(engine);
  // The thread ends by itself; from then on every send fails.
  tl::expected<void, std::string> sent;
  // A send may still succeed while the thread is shutting down, so it is repeated every 10 ms for
  // up to about five seconds, until one fails.
  for (int i = 0; i < 500 && (sent = (*engine)->send(audio_command::Pause{})); ++i) std::this_thread::sleep_for(10ms);
  ASSERT_FALSE(sent);
  const std::string noOutput = "No audio output: could not open the default output device (is PulseAudio or PipeWire running?)";
  EXPECT_EQ(sent.error(), noOutput);
  // A default state with nothing but the error set, so any other changed field fails the
  // comparison.
  PlaybackState expected;
  expected.error = noOutput;
  EXPECT_EQ((*engine)->snapshot(), expected);
  EXPECT_TRUE(listener->events().empty());
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "morvanta warning [audio_engine] no audio output: could not open the default output device (is PulseAudio or "
            "PipeWire running?): no default output device available\n");
}

TEST(EngineThread, PlaysThroughTheChannelAndKeepsTickingWhilePaused) {
  TempDir dir;
  const auto flac = dir.path() / "a.flac";
  ASSERT_TRUE(test_support::make_sine(flac, 5.0, 48000, 2, "-c:a flac"));
  auto listener = std::make_shared<RecordingListener>();
  auto engine = start_audio_engine(listener, open_db(dir), [] {
    return tl::expected<std::unique_ptr<AudioOutput>, std::string>(std::make_unique<ManualOutput>());
  });
  ASSERT_TRUE(engine);
  Track track;
  track.id = "local_1";
  ASSERT_TRUE((*engine)->send(audio_command::Play{flac, track}));
  ASSERT_TRUE(listener->wait_for([](const RecordedEvent& e) { return e.payload.find("\"isPlaying\":true") != std::string::npos; }));
  listener->take();
  ASSERT_TRUE((*engine)->send(audio_command::Pause{}));
  ASSERT_TRUE(listener->wait_for([](const RecordedEvent& e) { return e.payload.find("\"isPlaying\":false") != std::string::npos; }));
  // Paused, with nothing pulling: ticks still come, each with the same position.
  listener->take();
  // Nobody pulls samples or sends commands now, so these events can only come from the thread's
  // own timed ticks.
  const auto events = listener->wait_for_count(3);
  ASSERT_GE(events.size(), 3u);
  for (const auto& e : events) EXPECT_EQ(e.payload, events.front().payload);
  EXPECT_NE(events.front().payload.find("\"isPlaying\":false"), std::string::npos) << events.front().payload;
  engine->reset();  // the last sender goes: the thread ends and is joined
}

}  // namespace
}  // namespace morvanta
