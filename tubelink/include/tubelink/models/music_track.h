#pragma once
// The library's track item, built by the queue and search item mappings.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tubelink/album_ref.h"
#include "tubelink/artist_ref.h"
#include "tubelink/models/music_video_type.h"
#include "tubelink/models/thumbnail.h"

namespace tubelink {

// What kind of audio a video id plays.
enum class TrackType : std::uint8_t { Song, Video, Episode };

constexpr TrackType track_type_of(MusicVideoType type) {
  switch (type) {
    case MusicVideoType::AudioTrack:
      return TrackType::Song;
    case MusicVideoType::PodcastEpisode:
      return TrackType::Episode;
    case MusicVideoType::MusicVideo:
      break;
  }
  return TrackType::Video;
}

struct MusicTrack {
  std::optional<std::uint64_t> viewCount;
  std::string id;  // the video id
  std::string name;
  std::vector<Thumbnail> thumbnails;
  std::vector<ArtistRef> artists;
  std::optional<std::string> artistId;  // channel id of the main artist
  std::optional<AlbumRef> album;
  std::optional<std::uint32_t> duration;  // seconds
  std::optional<std::uint16_t> trackNumber;
  bool byVariousArtists = false;
  TrackType trackType = TrackType::Song;
  bool operator==(const MusicTrack&) const = default;
};

}  // namespace tubelink
