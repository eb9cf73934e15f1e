#pragma once
// One element of a watch-next queue: a track, or anything else.

#include <variant>

#include "tubelink/models/queue_music_item.h"

namespace tubelink {

// A queue element of any other kind; nothing of it is kept.
struct QueueOther {};

using QueueEntry = std::variant<QueueMusicItem, QueueOther>;

}  // namespace tubelink
