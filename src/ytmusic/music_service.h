#pragma once
// The YouTube Music side of the back end: the shared TubeLink client, the folder that
// holds the yt-dlp executable, and what keeps its fetches and runs apart.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include <tl/expected.hpp>

#include "ytmusic/extracted_audio.h"
#include "ytmusic/single_flight.h"

namespace tubelink {
class TubeLink;
}

namespace morvanta {

// Where the extractor goes, and how long it may take. Tests point the sites at loopback.
struct ExtractorSettings {
  std::string musicSite = "https://music.youtube.com";  // the watch addresses handed to yt-dlp
  std::string releaseSite = "https://github.com";       // yt-dlp's releases
  std::chrono::milliseconds runLimit = std::chrono::minutes(10);    // one yt-dlp run
  std::chrono::milliseconds fetchLimit = std::chrono::minutes(10);  // one download of yt-dlp
  std::size_t maxDownloadBytes = 128 << 20;  // the release asset is about 35 MB
};

struct MusicService {
  std::filesystem::path engineDir;  // holds the yt-dlp executable
  std::shared_ptr<tubelink::TubeLink> tubelink;
  ExtractorSettings extractor;

  // One fetch of yt-dlp at a time; one extraction per output file at a time.
  mutable std::mutex extractorFetch;
  mutable SingleFlight<std::string, tl::expected<ExtractedAudio, std::string>> extractions;
};

}  // namespace morvanta
