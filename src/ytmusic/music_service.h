#pragma once
// The YouTube Music side of the back end: the shared TubeLink client, the folder that
// holds the yt-dlp executable, and what keeps its fetches and runs apart.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include <tl/expected.hpp>

#include "common/bounded_slots.h"
#include "platform/child_process.h"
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

// yt-dlp runs at the same time, each with its four fragment downloads.
inline constexpr std::size_t kExtractionRuns = 4;
// Searches that find imported tracks for plays and prefetches at the same time.
inline constexpr std::size_t kImportedTrackSearches = 2;

struct MusicService {
  std::filesystem::path engineDir;  // holds the yt-dlp executable
  std::shared_ptr<tubelink::TubeLink> tubelink;
  ExtractorSettings extractor;

  // A few yt-dlp runs at once whoever asks (plays, prefetches, downloads), one fetch of
  // yt-dlp at a time, one extraction per output file at a time; their callers wait in
  // these, not in a lock, and may give up waiting. The fetches and extractions run on
  // threads of their own that use what is declared before them, so they go first.
  mutable BoundedSlots runs{kExtractionRuns};
  mutable BoundedSlots importedTrackSearches{kImportedTrackSearches};
  // The running yt-dlp children; ended at quit.
  mutable platform::ChildGroups children;
  mutable SingleFlight<std::string, tl::expected<std::filesystem::path, std::string>> installs;
  mutable SingleFlight<std::string, tl::expected<ExtractedAudio, std::string>> extractions;

  // Kills every yt-dlp run with what it started; later extractions refuse to run.
  void stop_extractions() const { children.end_all(); }
};

}  // namespace morvanta
