#pragma once
// The snapshot of playback: payload of `playback-state` and answer of the
// playback commands.

#include <cstdint>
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

}  // namespace morvanta
