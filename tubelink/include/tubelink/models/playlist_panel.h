#pragma once
// The queue of a watch-next tab ("playlistPanelRenderer").

#include <string>
#include <vector>

#include "tubelink/models/item_list.h"
#include "tubelink/models/queue_entry.h"

namespace tubelink {

struct PlaylistPanel {
  ItemList<QueueEntry> contents;  // entries in order, with the warnings of unreadable ones
  std::vector<std::string> continuations;
};

}  // namespace tubelink
