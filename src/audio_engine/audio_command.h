#pragma once
// The commands the engine thread takes, and the channel that carries them there.

#include <cstdint>
#include <filesystem>
#include <variant>

#include "audio_engine/command_channel.h"
#include "db/track.h"

namespace morvanta {

namespace audio_command {
struct Play {
  std::filesystem::path path;
  Track track;
  std::uint64_t request = 0;  // the play request's generation; 0 for none
};
// A play request that cannot play: the loaded track stops unless a newer request's
// track is already playing.
struct Stop {
  std::uint64_t request = 0;
};
struct Pause {};
struct Resume {};
struct TogglePause {};
struct Seek {
  std::uint64_t positionMs = 0;
};
struct SetVolume {
  float volume = 0;
};
}  // namespace audio_command

using AudioCommand = std::variant<audio_command::Play, audio_command::Pause, audio_command::Resume,
                                  audio_command::TogglePause, audio_command::Seek, audio_command::SetVolume,
                                  audio_command::Stop>;

using AudioCommandSender = ChannelSender<AudioCommand>;
using AudioCommandReceiver = ChannelReceiver<AudioCommand>;

}  // namespace morvanta
