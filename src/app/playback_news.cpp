/*
 * Predicts where playback should be by now from the last accepted report. Rejected reports leave
 * that baseline alone, so small drifts add up until they cross the slack.
 */
#include "app/playback_news.h"

namespace morvanta {

namespace {

bool same_but_position(PlaybackState a, const PlaybackState& b) {
  a.positionMs = b.positionMs;
  return a == b;
}

}  // namespace

bool PlaybackNews::take(const PlaybackState& state, Clock::time_point now) {
  bool news = !last_ || !same_but_position(*last_, state);
  bool confirmation = false;
  if (!news) {
    std::uint64_t expected = last_->positionMs;
    if (state.isPlaying && !state.isLoading) {
      const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - lastAt_).count();
      expected += static_cast<std::uint64_t>(std::max<std::int64_t>(elapsed, 0));
    }
    // Playing from 10000, 400 ms later 10400 is expected: 10600 is off by 200 and dropped, 10700
    // is off by 300 and news.
    const std::uint64_t off = state.positionMs > expected ? state.positionMs - expected : expected - state.positionMs;
    // A paused position is news as soon as it moves (a seek); a playing one when it strays.
    news = state.isPlaying && !state.isLoading ? off > kPositionSlackMs : off != 0;
    confirmation = !news && !confirmed_ && now - lastAt_ >= kConfirmAfter;
  }
  if (news || confirmation) {
    last_ = state;
    lastAt_ = now;
    // Set only by a repeat, so a news state is repeated at most once.
    confirmed_ = confirmation;
  }
  return news || confirmation;
}

}  // namespace morvanta
