#pragma once
// play_track: marks the track loading, finds a playable file for it (its local file,
// a stream-cache file, or a fresh extraction by the online service) and hands it to
// the engine thread. Only the newest request takes effect once it has had to wait.

#include <filesystem>
#include <string>

#include <tl/expected.hpp>

#include "audio_engine/audio_engine.h"
#include "audio_engine/service_streams.h"
#include "common/service_id.h"
#include "db/database.h"

namespace morvanta {

// The answer while no online service is built in.
inline constexpr const char* kNoServiceText = "YouTube Music streaming is not available in this build";

struct PlayRequestContext {
  AudioEngine& engine;  // its listener hears the loading state and the errors
  Database& db;
  std::filesystem::path cacheDir;
  ServiceStreams* service = nullptr;  // none: service tracks play only from the stream cache
};

// Answers the PlaybackState right after the hand-over (normally still loading), or an
// error text that is also left in PlaybackState's `error`.
tl::expected<PlaybackState, std::string> play_track(const PlayRequestContext& context, Track track);

}  // namespace morvanta
