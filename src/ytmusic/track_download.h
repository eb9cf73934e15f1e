#pragma once
// Downloads for offline play: a track's audio extracted into the downloads folder and
// the track stored as downloaded, announced by "download-progress" at start and end.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <tl/expected.hpp>

#include "db/database.h"
#include "db/track.h"
#include "ytmusic/music_service.h"

namespace morvanta {

// The payload of "download-progress".
struct DownloadProgress {
  std::string trackId;
  float progress = 0;  // percent: 18 at the start, 100 at completion
  std::string status;  // "downloading", "completed"
  std::optional<std::string> localPath;
  std::optional<std::string> error;
};

// {"trackId","progress","status","localPath","error"}
std::string download_progress_to_json(const DownloadProgress& progress);

// "{artist} - {title}_{id}" with the characters a file name cannot hold (the nine
// reserved ones, control characters) as "_", cut after 64 characters, or earlier on a
// character boundary where the bytes would pass kMaxBaseNameBytes.
std::string download_base_name(const Track& track);

using ProgressSink = std::function<void(const DownloadProgress&)>;

// Extracts the track (an imported "sp_" track through its first search hit) into
// downloadDir and stores it downloaded with the found codec and bit rate. Answers
// the file's path; on failure only the start was announced.
tl::expected<std::string, std::string> download_track(const MusicService& music, Database& db,
                                                      const std::filesystem::path& downloadDir, const Track& track,
                                                      const ProgressSink& announce);

}  // namespace morvanta
