/*
 * Forwards each engine callback to the page as one named event with a JSON payload.
 */
#include "app/engine_events.h"

namespace morvanta {

void EngineEventsToPage::playback_state_changed(const PlaybackState& state) {
  app_.emit(kPlaybackStateEvent, playback_state_to_json(state));
}

void EngineEventsToPage::track_ended() { app_.emit("track-ended", "null"); }

}  // namespace morvanta
