/*
 * Asks the shared TubeLink client for a seed track's radio and converts the returned items to
 * Track records, keeping their order.
 */
#include "ytmusic/smart_radio.h"

#include "tubelink/client.h"
#include "tubelink/music_details.h"
#include "ytmusic/track_search.h"

namespace morvanta {

tl::expected<std::vector<Track>, std::string> smart_radio(const MusicService& music, std::string_view videoId) {
  auto radio = tubelink::music_radio_track(music.tubelink->new_query(), videoId);
  if (!radio) return tl::unexpected("Smart radio failed: " + tubelink::display_tubelink_error(radio.error()));
  std::vector<Track> tracks;
  tracks.reserve(radio->items.size());
  // The id is compared before the item is moved into the conversion.
  for (auto& item : radio->items)
    if (item.id != videoId) tracks.push_back(track_from_item(std::move(item)));
  return tracks;
}

}  // namespace morvanta
