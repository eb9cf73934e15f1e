/*
 * Pairs the card's own title, tap target and images with a list of shelf items.
 */
#pragma once
// The card that presents the top result ("musicCardShelfRenderer").

#include <string>
#include <vector>

#include "tubelink/models/item_list.h"
#include "tubelink/models/linked_text.h"
#include "tubelink/models/music_response_item.h"
#include "tubelink/models/navigation_endpoint.h"
#include "tubelink/models/thumbnail.h"

namespace tubelink {

struct MusicCardShelf {
  std::string title;
  NavigationEndpoint onTap;
  std::vector<LinkedText> subtitle;
  std::vector<Thumbnail> thumbnail;
  // Unreadable elements are left out with one warning each, so positions can differ from the
  // answer's.
  ItemList<MusicResponseItem> contents;
};

}  // namespace tubelink
