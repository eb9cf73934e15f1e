#pragma once
// The page a watch-next tab leads to: the track's lyrics or its related items.

#include <cstdint>
#include <string>

namespace tubelink {

enum class TabPageKind : std::uint8_t { TrackLyrics, TrackRelated };

struct TabTarget {
  std::string browseId;
  TabPageKind pageKind;
};

}  // namespace tubelink
