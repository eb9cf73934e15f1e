#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tubelink/models/music_track.h"

namespace tubelink {

// The tracks of a radio queue.
struct RadioResult {
  std::vector<MusicTrack> items;
  std::optional<std::string> continuationToken;
  std::optional<std::uint64_t> count;  // the number of items when there is no continuation
};

}  // namespace tubelink
