/*
 * Keeps a tile's title, subtitle runs and images with the endpoint it opens.
 */
#pragma once
// A two-row cover tile ("musicTwoRowItemRenderer").

#include <string>
#include <vector>

#include "common/json_read.h"
#include "common/json_value.h"
#include "tubelink/models/linked_text.h"
#include "tubelink/models/navigation_endpoint.h"
#include "tubelink/models/thumbnail.h"

namespace tubelink {

struct CoverMusicItem {
  std::string title;
  std::vector<LinkedText> subtitle;
  std::vector<Thumbnail> thumbnailRenderer;
  // Not optional, unlike a list row's; a default-built tile holds an empty WatchEndpoint, the
  // variant's first alternative.
  NavigationEndpoint navigationEndpoint;
};

morvanta::json::ReadResult<CoverMusicItem> read_cover_music_item(const morvanta::json::Value& v);

}  // namespace tubelink
