#pragma once
// One row of a result list ("musicResponsiveListItemRenderer"): its images,
// columns, menu, badges and display settings.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/json_read.h"
#include "common/json_value.h"
#include "tubelink/models/linked_text.h"
#include "tubelink/models/navigation_endpoint.h"
#include "tubelink/models/thumbnail.h"

namespace tubelink {

enum class FlexColumnDisplayStyle : std::uint8_t { TwoLineStack, Unknown };
enum class ItemHeight : std::uint8_t { MediumCompact, Unknown };
enum class DisplayPolicy : std::uint8_t { GreyOut, Unknown };

struct ListMusicItem {
  std::vector<Thumbnail> thumbnail;
  std::optional<std::string> playlistItemData;  // the row's video id
  std::vector<std::vector<LinkedText>> flexColumns;
  std::vector<std::vector<LinkedText>> fixedColumns;
  std::optional<NavigationEndpoint> navigationEndpoint;
  FlexColumnDisplayStyle flexColumnDisplayStyle = FlexColumnDisplayStyle::Unknown;
  ItemHeight itemHeight = ItemHeight::Unknown;
  DisplayPolicy musicItemRendererDisplayPolicy = DisplayPolicy::Unknown;
  std::optional<std::string> index;
  std::optional<std::vector<NavigationEndpoint>> menu;  // the endpoints of its navigation entries
  std::size_t badges = 0;                               // number of live badges
};

morvanta::json::ReadResult<ListMusicItem> read_list_music_item_record(const morvanta::json::Value& v);

}  // namespace tubelink
