/*
 * Holds a queue track as read, before map_queue_item turns it into a MusicTrack.
 */
#pragma once
// One track of a watch-next queue ("playlistPanelVideoRenderer").

#include <optional>
#include <string>
#include <vector>

#include "tubelink/models/linked_text.h"
#include "tubelink/models/navigation_endpoint.h"
#include "tubelink/models/thumbnail.h"

namespace tubelink {

struct QueueMusicItem {
  std::string videoId;
  std::string title;
  std::vector<LinkedText> longBylineText;
  // Still text, whereas MusicTrack::duration counts seconds.
  std::optional<std::string> lengthText;
  std::vector<Thumbnail> thumbnail;
  // Has the type artist_id_from_menu searches for an artist page.
  std::optional<std::vector<NavigationEndpoint>> menu;
};

}  // namespace tubelink
