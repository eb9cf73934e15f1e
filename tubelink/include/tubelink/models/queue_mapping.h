#pragma once
// Turns the entries of a watch-next queue into track items.

#include <optional>
#include <string>
#include <vector>

#include "tubelink/language.h"
#include "tubelink/models/music_track.h"
#include "tubelink/models/navigation_endpoint.h"
#include "tubelink/models/queue_entry.h"
#include "tubelink/models/queue_music_item.h"

namespace tubelink {

struct MappedQueueItem {
  MusicTrack track;
  std::vector<std::string> warnings;  // an unparsable view count, as a rule none
};

MappedQueueItem map_queue_item(QueueMusicItem entry, LanguageCode language);

// One track per QueueMusicItem in order, Other entries skipped; the items'
// warnings are appended to `warnings`.
std::vector<MusicTrack> map_queue_items(std::vector<QueueEntry> entries, LanguageCode language,
                                        std::vector<std::string>& warnings);

// The browse id of the first menu entry that leads to an artist page.
std::optional<std::string> artist_id_from_menu(const std::optional<std::vector<NavigationEndpoint>>& menu);

}  // namespace tubelink
