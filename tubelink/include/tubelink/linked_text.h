#pragma once
// One run of a rich text as the library sees it (text plus at most one link), and
// the page and video kinds that links carry. Readers of the service's JSON build
// these; the text helpers (text_parse.h) and the item mappings consume them.

#include <cstdint>
#include <string>
#include <variant>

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

struct VideoLink {
  std::string text;
  std::string target;  // video id
  MusicVideoType musicVideoType = MusicVideoType::MusicVideo;
  std::uint32_t startTimeSeconds = 0;
  bool operator==(const VideoLink&) const = default;
};

struct BrowseLink {
  std::string text;
  std::string target;  // browse id or playlist id
  PageKind pageKind = PageKind::Unknown;
  bool operator==(const BrowseLink&) const = default;
};

struct UrlLink {
  std::string text;
  std::string target;  // web address
  bool operator==(const UrlLink&) const = default;
};

struct PlainText {
  std::string text;
  bool operator==(const PlainText&) const = default;
};

// In this order: VideoLink, BrowseLink, UrlLink, Plain.
using LinkedText = std::variant<VideoLink, BrowseLink, UrlLink, PlainText>;

const std::string& linked_text_text(const LinkedText& run);
std::string& linked_text_text(LinkedText& run);

}  // namespace tubelink
