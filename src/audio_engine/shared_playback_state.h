#pragma once
// The playback snapshot shared between the engine thread and the commands.

#include <mutex>

#include "audio_engine/playback_state.h"

namespace morvanta {

// PlaybackState behind its own mutex. The lock is held only while copying or updating.
class SharedPlaybackState {
 public:
  PlaybackState snapshot() const {
    std::lock_guard lock(mutex_);
    return state_;
  }
  template <class Update>
  void update(Update&& change) {
    std::lock_guard lock(mutex_);
    change(state_);
  }
  // Applies the change and answers a copy of the result, taken under the same lock.
  template <class Update>
  PlaybackState update_and_snapshot(Update&& change) {
    std::lock_guard lock(mutex_);
    change(state_);
    return state_;
  }

 private:
  mutable std::mutex mutex_;
  PlaybackState state_;
};

}  // namespace morvanta
