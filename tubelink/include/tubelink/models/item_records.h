#pragma once
// The small records that describe one entry of a list: images, columns, menus,
// badges, display settings, and the kinds of shelf item.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "common/json_read.h"
#include "common/json_value.h"
#include "tubelink/models/continuation.h"
#include "tubelink/models/item_list.h"
#include "tubelink/models/navigation.h"

namespace tubelink {

struct Thumbnail {
  std::string url;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const Thumbnail&) const = default;
};

enum class FlexColumnDisplayStyle : std::uint8_t { TwoLineStack, Unknown };
enum class ItemHeight : std::uint8_t { MediumCompact, Unknown };
enum class DisplayPolicy : std::uint8_t { GreyOut, Unknown };

// One row of a result list ("musicResponsiveListItemRenderer").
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

// A two-row cover tile ("musicTwoRowItemRenderer").
struct CoverMusicItem {
  std::string title;
  std::vector<LinkedText> subtitle;
  std::vector<Thumbnail> thumbnailRenderer;
  NavigationEndpoint navigationEndpoint;
};

struct MessageItem {};

struct ContinuationItem {
  ContinuationEndpoint continuationEndpoint;
};

using MusicResponseItem = std::variant<ListMusicItem, CoverMusicItem, MessageItem, ContinuationItem>;

morvanta::json::ReadResult<Thumbnail> read_thumbnail(const morvanta::json::Value& v);
// "thumbnails" (or "sources") of a `Thumbnails` record.
morvanta::json::ReadResult<std::vector<Thumbnail>> read_thumbnails(const morvanta::json::Value& v);
// "musicThumbnailRenderer" (or "croppedSquareThumbnailRenderer") / "thumbnail" / "thumbnails".
morvanta::json::ReadResult<std::vector<Thumbnail>> read_music_thumbnail_renderer(const morvanta::json::Value& v);
// A row's "menu": the endpoints of its navigation entries, in menu order.
morvanta::json::ReadResult<std::vector<NavigationEndpoint>> read_music_item_menu(const morvanta::json::Value& v);
morvanta::json::ReadResult<ListMusicItem> read_list_music_item_record(const morvanta::json::Value& v);
morvanta::json::ReadResult<CoverMusicItem> read_cover_music_item(const morvanta::json::Value& v);
morvanta::json::ReadResult<MusicResponseItem> read_music_response_item(const morvanta::json::Value& v);
// A shelf's items: the ones that read, and one warning per element that did not.
morvanta::json::ReadResult<ItemList<MusicResponseItem>> read_list_music_item(const morvanta::json::Value& v);

}  // namespace tubelink
