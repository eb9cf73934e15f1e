// The engine's states as both front doors hear them: every one the engine reports, the
// repeats of a paused track included.

#include "app/engine_events.h"

#include <gtest/gtest.h>

#include "audio_engine/audio_command.h"
#include "audio_engine/engine_thread.h"
#include "audio_engine/manual_output.h"
#include "audio_fixtures.h"
#include "recording_app.h"
#include "temp_dir.h"

namespace morvanta {
namespace {

using test_support::RecordedEvent;
using test_support::RecordingApp;
using test_support::TempDir;

// Matches a piece of the payload's JSON text, so a piece that spans several fields also depends on
// their order.
bool says(const RecordedEvent& e, std::string_view part) {
  return e.name == kPlaybackStateEvent && e.payload.find(part) != std::string::npos;
}

TEST(EngineEventsToPage, APausedTrackIsSentAtEveryTickWithItsPositionAndASeekAtOnce) {
  TempDir dir;
  const auto flac = dir.path() / "a.flac";
  ASSERT_TRUE(test_support::make_sine(flac, 5.0, 48000, 2, "-c:a flac"));
  auto db = Database::open(dir.path() / "morvanta.db");
  ASSERT_TRUE(db);
  RecordingApp app;
  auto engine = start_audio_engine(std::make_shared<EngineEventsToPage>(app), *db, [] {
    return tl::expected<std::unique_ptr<AudioOutput>, std::string>(std::make_unique<ManualOutput>());
  });
  ASSERT_TRUE(engine);
  Track track;
  track.id = "local_1";
  ASSERT_TRUE((*engine)->send(audio_command::Play{flac, track}));
  ASSERT_TRUE(app.wait_for([](const RecordedEvent& e) { return says(e, "\"isPlaying\":true"); }));
  ASSERT_TRUE((*engine)->send(audio_command::Pause{}));
  ASSERT_TRUE(app.wait_for([](const RecordedEvent& e) { return says(e, "\"isPlaying\":false"); }));

  // The events gathered while the track was playing must be out of the record, or the comparison
  // of the ticks below would meet an isPlaying:true among them.
  app.take();
  const auto ticks = app.wait_for_count(4);
  ASSERT_GE(ticks.size(), 4u) << "a paused track is not reported at every tick";
  // Whole events are compared, so the position has to stand still as well as the paused state.
  for (const auto& tick : ticks) EXPECT_EQ(tick, ticks.front());
  EXPECT_TRUE(says(ticks.front(), "\"isPlaying\":false")) << ticks.front().payload;

  ASSERT_TRUE((*engine)->send(audio_command::Seek{3000}));
  // One pattern holds both fields: the new position has to come with a state that is still paused,
  // so a seek that resumed playback would not match.
  EXPECT_TRUE(app.wait_for([](const RecordedEvent& e) { return says(e, "\"isPlaying\":false,\"positionMs\":3000,"); }));
  // Ends the engine while app, which its listener reports to, still exists.
  engine->reset();
}

}  // namespace
}  // namespace morvanta
