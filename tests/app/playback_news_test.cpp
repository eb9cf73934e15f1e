/*
 * Checks which playback states are worth sending to the page. `PlaybackNews::take` gets a state
 * and a time and says whether it is news, judged against the last state that was; the table feeds
 * it whole sequences with made-up times, so nothing sleeps. The last test sends states through
 * `EngineEventsToPage` and looks at the events that come out.
 */
#include "app/playback_news.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/engine_events.h"
#include "case_name.h"
#include "recording_app.h"

namespace morvanta {
namespace {

using std::chrono::milliseconds;

// Track and duration are the same in each state, so two results differ only in position and cannot
// be news for another reason.
PlaybackState playing_at(std::uint64_t positionMs) {
  PlaybackState s;
  s.currentTrack = Track{};
  s.currentTrack->id = "t1";
  s.isPlaying = true;
  s.positionMs = positionMs;
  s.durationMs = 200000;
  return s;
}

PlaybackState paused_at(std::uint64_t positionMs) {
  PlaybackState s = playing_at(positionMs);
  s.isPlaying = false;
  return s;
}

// One step of a sequence: the state handed in, when, and whether it must count as news.
struct Report {
  int atMs;  // since the first report
  PlaybackState state;
  bool news;
};

struct Sequence {
  std::string name;
  std::vector<Report> reports;
};

class News : public ::testing::TestWithParam<Sequence> {};

TEST_P(News, IsOnlyWhatThePageCannotTellFromTheLastNewsAndItsClock) {
  // One instance serves the whole sequence, because each verdict depends on the news before it.
  // Splitting a sequence would change its expected values.
  PlaybackNews news;
  const auto start = PlaybackNews::Clock::now();
  for (std::size_t i = 0; i < GetParam().reports.size(); ++i) {
    const Report& r = GetParam().reports[i];
    EXPECT_EQ(news.take(r.state, start + milliseconds(r.atMs)), r.news) << "report " << i << " at " << r.atMs << " ms";
  }
}

PlaybackState with_volume(PlaybackState s, float volume) {
  s.volume = volume;
  return s;
}

PlaybackState loading(PlaybackState s) {
  s.isLoading = true;
  return s;
}

// Needs a state that already has a track, as those from `playing_at` and `paused_at` do.
PlaybackState other_track(PlaybackState s) {
  s.currentTrack->id = "t2";
  return s;
}

PlaybackState failed(PlaybackState s) {
  s.error = "the device went away";
  return s;
}

// While playing, the expected position is that of the last news plus the time since. After news of
// 1000 at 0 ms, a report of 1340 at 600 ms is 260 behind the expected 1600 and is news, while a
// stall that is 240 behind is not yet. That news becomes the new base: at 720 ms, 1340 + 120 =
// 1460 fits. A state that holds is sent once more after a second and then stays quiet. The loading
// rows stop at 800 ms, before that repeat is due.
INSTANTIATE_TEST_SUITE_P(
    Reports, News,
    ::testing::Values(
        Sequence{"paused ticks repeat the state: it is sent once more after a second, then no more",
                 {{0, paused_at(5000), true}, {120, paused_at(5000), false}, {960, paused_at(5000), false},
                  {1080, paused_at(5000), true}, {1200, paused_at(5000), false}, {9000, paused_at(5000), false}}},
        Sequence{"a seek while paused",
                 {{0, paused_at(5000), true}, {120, paused_at(5000), false}, {240, paused_at(9000), true},
                  {360, paused_at(9000), false}}},
        Sequence{"playing positions that follow the clock",
                 {{0, playing_at(1000), true}, {120, playing_at(1110), false}, {240, playing_at(1250), false},
                  {1000, playing_at(2010), true}, {1120, playing_at(2100), false}, {60000, playing_at(61100), false}}},
        Sequence{"a playing position that strays by more than the slack",
                 {{0, playing_at(1000), true}, {600, playing_at(1340), true}, {720, playing_at(1460), false},
                  {900, playing_at(2240), true}}},
        Sequence{"the output stalls: the position stays behind the clock",
                 {{0, playing_at(1000), true}, {120, playing_at(1000), false}, {240, playing_at(1000), false},
                  {360, playing_at(1000), true}}},
        Sequence{"a seek while playing",
                 {{0, playing_at(1000), true}, {120, playing_at(1120), false}, {240, playing_at(90000), true}}},
        Sequence{"pause, resume and the end of the track",
                 {{0, playing_at(1000), true}, {500, paused_at(1500), true}, {800, paused_at(1500), false},
                  {900, playing_at(1500), true}, {1020, playing_at(1620), false}, {1100, paused_at(200000), true}}},
        Sequence{"every other field is news at once",
                 {{0, playing_at(1000), true}, {120, with_volume(playing_at(1120), 0.5f), true},
                  {240, with_volume(playing_at(1240), 0.5f), false},
                  {360, loading(with_volume(playing_at(1360), 0.5f)), true},
                  {480, other_track(with_volume(playing_at(0), 0.5f)), true},
                  {600, failed(other_track(with_volume(paused_at(0), 0.5f))), true}}},
        Sequence{"a loading state does not advance with the clock",
                 {{0, loading(playing_at(0)), true}, {400, loading(playing_at(0)), false},
                  {800, loading(playing_at(0)), false}}}),
    test_support::CaseName{});

TEST(EngineEventsToPage, SendsOnlyTheStatesThatAreNews) {
  test_support::RecordingApp app;
  EngineEventsToPage events(app);
  // Three equal states in quick succession make one event, as the repeat is due only after a
  // second.
  for (int i = 0; i < 3; ++i) events.playback_state_changed(paused_at(5000));
  events.playback_state_changed(paused_at(7000));
  // The end of a track is passed on without the news check, which makes the third event.
  events.track_ended();
  const auto sent = app.events();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].name, kPlaybackStateEvent);
  EXPECT_EQ(sent[0].payload, playback_state_to_json(paused_at(5000)));
  EXPECT_EQ(sent[1].payload, playback_state_to_json(paused_at(7000)));
  EXPECT_EQ(sent[2].name, "track-ended");
}

}  // namespace
}  // namespace morvanta
