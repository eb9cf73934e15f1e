#pragma once
// Turns the shelves of a search answer into library items: tracks, and the album,
// artist, playlist and channel entries that the track search leaves out.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tubelink/language.h"
#include "tubelink/models/item_list.h"
#include "tubelink/models/mapped_item.h"
#include "tubelink/models/music_response_item.h"

namespace tubelink {

// The state of one mapping run over the shelves of an answer.
struct ListItemMapper {
  std::vector<MappedItem> items;
  std::vector<std::string> warnings;
  std::optional<std::string> continuation;  // the first continuation token met
  LanguageCode language = LanguageCode::En;
};

// Appends the shelf's reader warnings, then maps its items in order.
void map_shelf_items(ListItemMapper& mapper, ItemList<MusicResponseItem> shelf);
// Adds zero or one entry; answers the item's own warning, if any.
std::optional<std::string> map_list_item(ListItemMapper& mapper, MusicResponseItem item);

// A duration in words (‘1 hr 20 min’, ‘45 minutes’) in seconds.
std::optional<std::uint32_t> parse_spoken_duration(std::string_view text, LanguageCode language);

}  // namespace tubelink
