#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tubelink {

// One artist of a track.
struct ArtistRef {
  std::string name;
  std::optional<std::string> id;  // channel id when the run links to an artist or channel
  bool operator==(const ArtistRef&) const = default;
};

bool artists_contain_id(const std::vector<ArtistRef>& artists, const std::optional<std::string>& id);

}  // namespace tubelink
