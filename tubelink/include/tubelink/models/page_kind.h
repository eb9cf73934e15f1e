#pragma once
// The kind of page a browse target opens.

#include <cstdint>

#include "common/json_value.h"

namespace tubelink {

enum class PageKind : std::uint8_t {
  ArtistPage,
  AlbumPage,
  ChannelPage,
  PlaylistPage,
  PodcastShowPage,
  NonMusicAudioTrackPage,
  Unknown,
};

// Lenient: unknown or malformed values read as Unknown.
PageKind read_page_kind(const morvanta::json::Value& v);

}  // namespace tubelink
