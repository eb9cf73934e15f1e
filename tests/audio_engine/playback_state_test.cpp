/*
 * Pins the JSON text of a PlaybackState, from key order to number format and escaping, and the
 * behaviour of an AudioEngine handle used without an engine thread. The engine tests make their
 * own channel and keep the receiver, which lets them choose when sending starts to fail. The gain
 * test needs nobody to receive, because the new values can be read back at once.
 */
#include "audio_engine/playback_state.h"

#include <limits>

#include <gtest/gtest.h>

#include "audio_engine/audio_command.h"
#include "audio_engine/audio_engine.h"
#include "audio_engine/shared_playback_state.h"
#include "audio_fixtures.h"

namespace morvanta {
namespace {

TEST(PlaybackStateJson, DefaultStateInKeyOrder) {
  EXPECT_EQ(playback_state_to_json(PlaybackState{}),
            R"({"currentTrack":null,"isPlaying":false,"positionMs":0,"durationMs":0,"volume":0.85,)"
            R"("isLoading":false,"error":null})");
}

TEST(PlaybackStateJson, VolumeIsShortestFloatTextAndNullWhenNotFinite) {
  struct Row {
    float volume;
    const char* text;
  };
  for (const Row& row : {Row{0.85f, "0.85"}, Row{1.0f, "1.0"}, Row{0.0f, "0.0"}, Row{0.1f, "0.1"},
                         Row{std::numeric_limits<float>::quiet_NaN(), "null"}}) {
    PlaybackState s;
    s.volume = row.volume;
    std::string json = playback_state_to_json(s);
    // The key before and the comma after make the match exact: 0.1f written as 0.10000000149 would
    // contain "0.1" but not "0.1,".
    EXPECT_NE(json.find(std::string("\"volume\":") + row.text + ","), std::string::npos) << json;
  }
}

TEST(PlaybackStateJson, TrackAndErrorWritten) {
  PlaybackState s;
  Track track;
  track.id = "local_1";
  track.title = "T";
  s.currentTrack = track;
  s.isPlaying = true;
  s.positionMs = 1200;
  s.durationMs = 5000;
  // The quotes must come out escaped, or the error text would end the JSON string early.
  s.error = "Decode error: \"x\"";
  std::string json = playback_state_to_json(s);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test; the
  // track's remaining keys are left open.
  EXPECT_EQ(json.rfind(R"({"currentTrack":{"id":"local_1","title":"T")", 0), 0u) << json;
  EXPECT_NE(json.find(R"("isPlaying":true,"positionMs":1200,"durationMs":5000,"volume":0.85,"isLoading":false,)"
                      R"("error":"Decode error: \"x\""})"),
            std::string::npos)
      << json;
}

TEST(AudioEngineHandle, SendAfterEngineThreadEndedAnswersClosedChannel) {
  auto [sender, receiver] = make_channel<AudioCommand>();
  AudioEngine engine(std::move(sender), std::make_shared<SharedPlaybackState>(), EqSettings{},
                     std::make_shared<test_support::RecordingListener>());
  // This send succeeds because the receiver is still alive. The block below moves it into a local
  // that dies at the brace, which closes the channel.
  ASSERT_TRUE(engine.send(audio_command::TogglePause{}));
  { auto gone = std::move(receiver); }
  auto sent = engine.send(audio_command::Pause{});
  ASSERT_FALSE(sent);
  EXPECT_EQ(sent.error(), "sending on a closed channel");
}

TEST(AudioEngineHandle, EqGainsClampedAndGenerationRaised) {
  auto [sender, receiver] = make_channel<AudioCommand>();
  AudioEngine engine(std::move(sender), std::make_shared<SharedPlaybackState>(), EqSettings{},
                     std::make_shared<test_support::RecordingListener>());
  EXPECT_EQ(engine.eq_generation(), 1u);
  // One call raises the generation by one, however many bands change; 12 is the limit itself and
  // stays as it is.
  engine.set_eq_gains({20, -20, 3.5f, 0, 0, 0, 0, 0, 0, 12});
  EXPECT_EQ(engine.eq_gains(), (EqGains{12, -12, 3.5f, 0, 0, 0, 0, 0, 0, 12}));
  EXPECT_EQ(engine.eq_generation(), 2u);
}

}  // namespace
}  // namespace morvanta
