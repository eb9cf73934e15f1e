#pragma once
// What the engine tells whoever shows playback: every change of the playback state,
// and the end of a track. Called from the engine's threads; must not block.

#include "audio_engine/playback_state.h"

namespace morvanta {

class EngineListener {
 public:
  virtual ~EngineListener() = default;
  virtual void playback_state_changed(const PlaybackState& state) = 0;
  virtual void track_ended() = 0;
};

}  // namespace morvanta
