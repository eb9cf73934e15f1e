#pragma once
// Fills the stream cache ahead of a play, so that play_track finds a file and starts
// without an extraction. Silent: every failure is dropped.

#include <filesystem>
#include <string>

#include "audio_engine/play_request.h"
#include "audio_engine/service_streams.h"

namespace morvanta {

// Resolves an imported ("sp_") track by searching its title and artist, then extracts
// the video into the cache unless its m4a file is already there. Blocks until done.
void prefetch_stream(ServiceStreams& service, const std::filesystem::path& cacheDir, const std::string& id,
                     const std::string& title, const std::string& artist);

}  // namespace morvanta
