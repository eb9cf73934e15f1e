#pragma once
// What playing a track needs of the online service.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <tl/expected.hpp>

#include "common/stop_check.h"
#include "db/track.h"

namespace morvanta {

// An audio file fetched into a folder by the online service.
struct FetchedStream {
  std::filesystem::path path;
  std::string ext;  // m4a, mp3, ogg, flac, wav, webm or opus
  std::uint32_t kbps = 0;
};

// What play_track needs of the online service: the search that finds an imported
// ("sp_") track on YouTube Music, and the extraction of a video's audio into a folder.
// Both block until they have an answer and end early, with an error, once their stop
// check turns true.
class ServiceStreams {
 public:
  virtual ~ServiceStreams() = default;
  virtual tl::expected<std::vector<Track>, std::string> search_tracks(const std::string& query,
                                                                      const StopCheck& stop) = 0;
  virtual tl::expected<FetchedStream, std::string> extract_audio(const std::string& videoId,
                                                                 const std::filesystem::path& outDir,
                                                                 const std::string& baseName,
                                                                 const StopCheck& stop) = 0;
};

}  // namespace morvanta
