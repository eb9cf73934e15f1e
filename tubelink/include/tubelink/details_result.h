#pragma once

#include <optional>
#include <string>

#include "tubelink/models/music_track.h"

namespace tubelink {

// A track and the browse ids of its lyrics and related pages.
struct DetailsResult {
  MusicTrack track;
  std::optional<std::string> lyricsId;
  std::optional<std::string> relatedId;
};

}  // namespace tubelink
