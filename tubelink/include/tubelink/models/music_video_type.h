#pragma once
// The kind of video a watch target plays.

#include <cstdint>

#include "common/json_value.h"

namespace tubelink {

enum class MusicVideoType : std::uint8_t { MusicVideo, AudioTrack, PodcastEpisode };

// Lenient: unknown or malformed values read as MusicVideo.
MusicVideoType read_music_video_type(const morvanta::json::Value& v);

}  // namespace tubelink
