#pragma once
// One item of a shelf: a row, a cover tile, a message or the shelf's continuation.

#include <variant>

#include "common/json_read.h"
#include "common/json_value.h"
#include "tubelink/models/continuation.h"
#include "tubelink/models/cover_music_item.h"
#include "tubelink/models/item_list.h"
#include "tubelink/models/list_music_item.h"

namespace tubelink {

struct MessageItem {};

struct ContinuationItem {
  ContinuationEndpoint continuationEndpoint;
};

using MusicResponseItem = std::variant<ListMusicItem, CoverMusicItem, MessageItem, ContinuationItem>;

morvanta::json::ReadResult<MusicResponseItem> read_music_response_item(const morvanta::json::Value& v);
// A shelf's items: the ones that read, and one warning per element that did not.
morvanta::json::ReadResult<ItemList<MusicResponseItem>> read_list_music_item(const morvanta::json::Value& v);

}  // namespace tubelink
