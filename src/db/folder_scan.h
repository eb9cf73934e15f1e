#pragma once
// Brings the audio files below a folder into the library as "local" tracks.

#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "db/database.h"

namespace morvanta {

// Walks the folder (links followed), reads every file with an accepted extension (on
// several threads), then stores the tracks in one commit. Answers the stored ones in walk order with their stored
// liked flags; a file that cannot be read, or a track that cannot be stored, costs only
// itself. A commit that fails answers its error.
tl::expected<std::vector<Track>, std::string> scan_local_music(Database& db, const std::string& folder_path);

// "local_" and the FNV-1a 64 hash of the path's bytes in lower-case hex: stable across scans.
std::string local_track_id(std::string_view path);

// "data:{mime};base64,{data}"; a type other than JPEG, PNG, GIF, WebP or BMP is sent as JPEG.
std::string cover_data_url(std::string_view mime_type, std::string_view data);

}  // namespace morvanta
