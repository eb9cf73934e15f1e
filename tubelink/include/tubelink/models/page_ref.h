/*
 * Reduces a navigation endpoint, or a browse id with its page kind, to one id and item kind.
 */
#pragma once
// What a row or tile leads to.

#include <cstdint>
#include <optional>
#include <string>

#include "tubelink/models/music_video_type.h"
#include "tubelink/models/navigation_endpoint.h"
#include "tubelink/models/page_kind.h"

namespace tubelink {

struct PageRef {
  enum class Kind : std::uint8_t { ArtistItem, AlbumItem, PlaylistItem, TrackItem, ChannelItem, NoItem };
  std::string id;
  Kind kind = Kind::NoItem;
  bool podcast = false;                                   // PlaylistItem
  MusicVideoType videoType = MusicVideoType::MusicVideo;  // TrackItem
  // Compares podcast and videoType whatever the kind, so keep their defaults where they don't
  // apply.
  bool operator==(const PageRef&) const = default;
};

// An empty optional is distinct from a PageRef of kind NoItem.
std::optional<PageRef> page_ref_from_endpoint(NavigationEndpoint endpoint);
PageRef page_ref_from_browse(std::string id, PageKind kind);

}  // namespace tubelink
