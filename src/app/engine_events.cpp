#include "app/engine_events.h"

namespace morvanta {

void EngineEventsToPage::playback_state_changed(const PlaybackState& state) {
  // Held while sending, so that the page hears the states in the order they were judged;
  // emitting only queues the event.
  std::lock_guard lock(mutex_);
  if (news_.take(state, PlaybackNews::Clock::now())) app_.emit(kPlaybackStateEvent, playback_state_to_json(state));
}

void EngineEventsToPage::track_ended() { app_.emit("track-ended", "null"); }

}  // namespace morvanta
