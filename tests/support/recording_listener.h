#pragma once
// The EngineListener stand-in for every test: the engine's events recorded as the
// page would get them ("playback-state" with the state's JSON, "track-ended" with null).

#include "audio_engine/engine_listener.h"
#include "event_log.h"

namespace morvanta::test_support {

class RecordingListener final : public EngineListener, public EventLog {
 public:
  void playback_state_changed(const PlaybackState& state) override {
    record("playback-state", playback_state_to_json(state));
  }
  void track_ended() override { record("track-ended", "null"); }
};

}  // namespace morvanta::test_support
