#pragma once
// One section of a search answer's section list.

#include <string>
#include <variant>
#include <vector>

#include "common/json_read.h"
#include "common/json_value.h"
#include "tubelink/models/music_card_shelf.h"
#include "tubelink/models/music_shelf.h"

namespace tubelink {

// "itemSectionRenderer": the corrected queries it shows.
struct ItemSectionRenderer {
  std::vector<std::string> correctedQueries;
};

struct OtherSection {};

using ItemSection = std::variant<MusicShelf, MusicCardShelf, ItemSectionRenderer, OtherSection>;

morvanta::json::ReadResult<ItemSection> read_item_section(const morvanta::json::Value& v);

}  // namespace tubelink
