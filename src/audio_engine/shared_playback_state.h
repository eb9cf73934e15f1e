#pragma once
// The playback snapshot shared between the engine thread and the commands.

#include <cstdint>
#include <mutex>
#include <optional>

#include "audio_engine/playback_state.h"

namespace morvanta {

// PlaybackState behind its own mutex. The lock is held only while copying or updating.
// It also knows which play request's track it names, so that the track still heard
// while a newer one loads leaves the newer one's position and state alone.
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
  // As update_and_snapshot, for play request `request` (0 for none), whose track the
  // state names from now on.
  template <class Update>
  PlaybackState update_for_request(std::uint64_t request, Update&& change) {
    std::lock_guard lock(mutex_);
    namedRequest_ = request;
    change(state_);
    return state_;
  }
  // Applies the change only while the state names the track of `request`; answers
  // the copy then, none while it names a newer request's track.
  template <class Update>
  std::optional<PlaybackState> update_if_naming(std::uint64_t request, Update&& change) {
    std::lock_guard lock(mutex_);
    if (namedRequest_ != request) return std::nullopt;
    change(state_);
    return state_;
  }

 private:
  mutable std::mutex mutex_;
  PlaybackState state_;
  std::uint64_t namedRequest_ = 0;
};

}  // namespace morvanta
