#pragma once
// Which engine states tell the page something new. The engine reports its state after every
// command and several times a second while a track is loaded; most of those reports repeat the
// last one, or differ from it only by a position that moved on as a playing clock moves. The
// page advances the shown position from `isPlaying` and its own clock, so such a state carries
// no news and need not be sent.
//
// A news state is sent once more when it has stood for a while: the playback commands answer a
// snapshot taken before the engine applied them, and that answer may reach the page after the
// event that reported the change; the repeat sets the page right again.

#include <chrono>
#include <cstdint>
#include <optional>

#include "audio_engine/playback_state.h"

namespace morvanta {

class PlaybackNews {
 public:
  using Clock = std::chrono::steady_clock;
  // How far a playing position may stray from the clock's advance before the page must hear
  // of it: the device's callbacks move the played position in steps of some tens of ms.
  static constexpr std::uint64_t kPositionSlackMs = 250;
  // How long a news state stands before it is sent once more.
  static constexpr std::chrono::milliseconds kConfirmAfter{1000};

  // True when `state`, reported at `now`, differs from the last state that was news (the
  // first state always is); that state then becomes the one later states are held against.
  bool take(const PlaybackState& state, Clock::time_point now);

 private:
  std::optional<PlaybackState> last_;
  Clock::time_point lastAt_;
  bool confirmed_ = false;  // the last news has been sent once more
};

}  // namespace morvanta
