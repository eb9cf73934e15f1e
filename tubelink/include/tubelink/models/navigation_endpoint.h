#pragma once
// Where a clickable element of an answer leads: one of the endpoint records below.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "common/json_read.h"
#include "common/json_value.h"
#include "tubelink/models/browse_endpoint.h"
#include "tubelink/models/music_video_type.h"

namespace tubelink {

struct WatchEndpoint {
  std::string videoId;
  std::optional<std::string> playlistId;
  std::uint32_t startTimeSeconds = 0;
  MusicVideoType musicVideoType = MusicVideoType::MusicVideo;
  bool operator==(const WatchEndpoint&) const = default;
};

struct UrlEndpoint {
  std::string url;
  bool operator==(const UrlEndpoint&) const = default;
};

struct WatchPlaylistEndpoint {
  std::string playlistId;
  bool operator==(const WatchPlaylistEndpoint&) const = default;
};

struct CreatePlaylistEndpoint {
  bool operator==(const CreatePlaylistEndpoint&) const = default;
};

using NavigationEndpoint =
    std::variant<WatchEndpoint, BrowseEndpoint, UrlEndpoint, WatchPlaylistEndpoint, CreatePlaylistEndpoint>;

// Tries Watch, Browse, Url, WatchPlaylist and CreatePlaylist in that order; fails
// with "data did not match any variant of untagged enum NavigationEndpoint".
morvanta::json::ReadResult<NavigationEndpoint> read_navigation_endpoint(const morvanta::json::Value& v);
// A row's "menu": the endpoints of its navigation entries, in menu order.
morvanta::json::ReadResult<std::vector<NavigationEndpoint>> read_music_item_menu(const morvanta::json::Value& v);

}  // namespace tubelink
