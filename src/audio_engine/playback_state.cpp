/*
 * Serialises a playback snapshot as one JSON object, appended to whatever the caller's string
 * already holds.
 */
#include "audio_engine/playback_state.h"

#include "common/json_write.h"

namespace morvanta {

void write_playback_state_json(std::string& out, const PlaybackState& state) {
  out += '{';
  // Only the first key passes true; a field put ahead of this one has to take that argument over.
  json::write_key(out, "currentTrack", true);
  json::write_optional(out, state.currentTrack, write_track_json);
  json::write_key(out, "isPlaying");
  json::write_bool(out, state.isPlaying);
  json::write_key(out, "positionMs");
  json::write_u64(out, state.positionMs);
  json::write_key(out, "durationMs");
  json::write_u64(out, state.durationMs);
  json::write_key(out, "volume");
  json::write_f32(out, state.volume);
  json::write_key(out, "isLoading");
  json::write_bool(out, state.isLoading);
  json::write_key(out, "error");
  json::write_optional(out, state.error, json::write_string);
  out += '}';
}

std::string playback_state_to_json(const PlaybackState& state) {
  std::string out;
  // A starting capacity, not a limit: a long error text makes the string grow.
  out.reserve(128);
  write_playback_state_json(out, state);
  return out;
}

}  // namespace morvanta
