#pragma once
// The shared snapshot of playback: payload of `playback-state` and answer of the
// playback commands.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "db/track.h"

namespace morvanta {

inline constexpr float kDefaultVolume = 0.85f;

struct PlaybackState {
  std::optional<Track> currentTrack;
  bool isPlaying = false;
  std::uint64_t positionMs = 0;
  std::uint64_t durationMs = 0;
  float volume = kDefaultVolume;  // 0..1
  bool isLoading = false;
  std::optional<std::string> error;

  bool operator==(const PlaybackState&) const = default;
};

// {"currentTrack":...,"isPlaying":...,"positionMs":...,"durationMs":...,"volume":0.85,"isLoading":...,"error":...}
void write_playback_state_json(std::string& out, const PlaybackState& state);
std::string playback_state_to_json(const PlaybackState& state);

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
