#pragma once
// play_track: marks the track loading, finds a playable file for it (its local file,
// a stream-cache file, or a fresh extraction by the online service) and hands it to
// the engine thread. Only the newest request takes effect once it has had to wait.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <tl/expected.hpp>

#include "audio_engine/audio_engine.h"
#include "common/service_id.h"
#include "db/database.h"

namespace morvanta {

// An audio file fetched into a folder by the online service.
struct FetchedStream {
  std::filesystem::path path;
  std::string ext;  // m4a, mp3, ogg, flac, wav, webm or opus
  std::uint32_t kbps = 0;
};

// What play_track needs of the online service: the search that finds an imported
// ("sp_") track on YouTube Music, and the extraction of a video's audio into a folder.
// Both block until they have an answer.
class ServiceStreams {
 public:
  virtual ~ServiceStreams() = default;
  virtual tl::expected<std::vector<Track>, std::string> search_tracks(const std::string& query) = 0;
  virtual tl::expected<FetchedStream, std::string> extract_audio(const std::string& videoId,
                                                                 const std::filesystem::path& outDir,
                                                                 const std::string& baseName) = 0;
};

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
