/*
 * Carries one shelf's items with the tokens and browse target that lead on from them.
 */
#pragma once
// A shelf of search results ("musicShelfRenderer").

#include <optional>
#include <string>
#include <vector>

#include "tubelink/models/browse_endpoint.h"
#include "tubelink/models/item_list.h"
#include "tubelink/models/music_response_item.h"

namespace tubelink {

struct MusicShelf {
  std::optional<std::string> playlistId;
  ItemList<MusicResponseItem> contents;
  // Separate from any ContinuationItem inside contents, which carries its own endpoint.
  std::vector<std::string> continuations;
  std::optional<BrowseEndpoint> bottomEndpoint;
};

}  // namespace tubelink
