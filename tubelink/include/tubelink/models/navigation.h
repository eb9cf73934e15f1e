#pragma once
// Where a clickable element of an answer leads: navigation endpoints, the page
// kinds of browse targets, the video kinds of watch targets, and rich-text runs
// reduced to their text and at most one link.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "common/json_read.h"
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

enum class MusicVideoType : std::uint8_t { MusicVideo, AudioTrack, PodcastEpisode };

struct WatchEndpoint {
  std::string videoId;
  std::optional<std::string> playlistId;
  std::uint32_t startTimeSeconds = 0;
  MusicVideoType musicVideoType = MusicVideoType::MusicVideo;
  bool operator==(const WatchEndpoint&) const = default;
};

// A browse target (the service's "browseEndpoint" record); webPageKind is filled
// only from a navigation endpoint's "commandMetadata".
struct BrowseEndpoint {
  std::string browseId;
  std::string params;
  std::optional<PageKind> pageKind;     // none without browseEndpointContextSupportedConfigs
  std::optional<PageKind> webPageKind;  // none without a readable commandMetadata
  bool operator==(const BrowseEndpoint&) const = default;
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

// One run of a rich text: its text and at most one link.
struct LinkedText {
  enum class Kind : std::uint8_t { VideoLink, BrowseLink, UrlLink, Plain };
  Kind kind = Kind::Plain;
  std::string text;
  std::string target;  // video id, browse or playlist id, or web address; empty for Plain
  MusicVideoType musicVideoType = MusicVideoType::MusicVideo;  // VideoLink
  std::uint32_t startTimeSeconds = 0;                          // VideoLink
  PageKind pageKind = PageKind::Unknown;                       // BrowseLink

  static LinkedText plain(std::string text) { return {Kind::Plain, std::move(text), {}, {}, 0, PageKind::Unknown}; }
  bool operator==(const LinkedText&) const = default;
};

// Tries Watch, Browse, Url, WatchPlaylist and CreatePlaylist in that order; fails
// with "data did not match any variant of untagged enum NavigationEndpoint".
morvanta::json::ReadResult<NavigationEndpoint> read_navigation_endpoint(const morvanta::json::Value& v);
// The browse endpoint record alone (browseId, params, page type configuration).
morvanta::json::ReadResult<BrowseEndpoint> read_browse_endpoint(const morvanta::json::Value& v);
// Lenient: unknown or malformed values read as Unknown and MusicVideo.
PageKind read_page_kind(const morvanta::json::Value& v);
MusicVideoType read_music_video_type(const morvanta::json::Value& v);
// The "runs" of a rich text, one LinkedText per run.
morvanta::json::ReadResult<std::vector<LinkedText>> read_rich_text(const morvanta::json::Value& v);
// A displayed text in any of its shapes, as one plain text.
morvanta::json::ReadResult<std::string> read_text(const morvanta::json::Value& v);

}  // namespace tubelink
