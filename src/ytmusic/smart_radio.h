#pragma once
// The radio queue that YouTube Music would play after a seed track, as Track records.

#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "db/track.h"
#include "ytmusic/music_service.h"

namespace morvanta {

// The radio of the seed id (sent as given), without every item whose id is exactly the
// seed. Fails with "Smart radio failed: {display}".
tl::expected<std::vector<Track>, std::string> smart_radio(const MusicService& music, std::string_view videoId);

}  // namespace morvanta
