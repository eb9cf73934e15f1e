#pragma once

#include <optional>
#include <string>

namespace tubelink {

// "musicDescriptionShelfRenderer": the lyrics text and its footer.
struct LyricsShelf {
  std::string description;
  std::string footer;
};

// One section of the lyrics page's list: a lyrics shelf or none.
using LyricsSection = std::optional<LyricsShelf>;

}  // namespace tubelink
