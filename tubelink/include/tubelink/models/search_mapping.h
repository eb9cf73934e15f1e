#pragma once
// Turns the shelves of a search answer into library items: tracks, and the album,
// artist, playlist and channel entries that the track search leaves out.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tubelink/language.h"
#include "tubelink/models/item_records.h"
#include "tubelink/models/music_track.h"

namespace tubelink {

// What a row or tile leads to.
struct PageRef {
  enum class Kind : std::uint8_t { ArtistItem, AlbumItem, PlaylistItem, TrackItem, ChannelItem, NoItem };
  std::string id;
  Kind kind = Kind::NoItem;
  bool podcast = false;                                   // PlaylistItem
  MusicVideoType videoType = MusicVideoType::MusicVideo;  // TrackItem
  bool operator==(const PageRef&) const = default;
};

std::optional<PageRef> page_ref_from_endpoint(NavigationEndpoint endpoint);
PageRef page_ref_from_browse(std::string id, PageKind kind);

// An album, artist, playlist or channel entry; only its kind and id are kept.
struct MappedPage {
  PageRef::Kind kind;
  std::string id;
};

using MappedItem = std::variant<MusicTrack, MappedPage>;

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
