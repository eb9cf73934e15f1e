#pragma once
// Reads an audio file's tags, first picture and stream properties with the reader of
// its own format, so the format's native tag is the one used when it has one.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morvanta {

enum class AudioFormat { Flac, Wav, Aiff, Mp4, Mpeg, Ogg, Opus };

struct EmbeddedPicture {
  std::string mimeType;  // "" when the file gives none
  std::string data;
};

struct AudioFileInfo {
  // Absent when the tag has no text item for the field; an empty text counts.
  std::optional<std::string> title;
  std::optional<std::string> artist;
  std::optional<std::string> album;
  std::optional<EmbeddedPicture> picture;
  std::uint64_t durationMs = 0;
  std::optional<std::uint32_t> sampleRate;
  std::optional<std::uint32_t> bitsPerSample;
  std::optional<std::uint32_t> bitrateKbps;  // the audio stream's
};

// Nothing when the file cannot be opened or is not a readable file of that format.
std::optional<AudioFileInfo> read_audio_file(const std::string& path, AudioFormat format);
// The same for a file's bytes held in memory.
std::optional<AudioFileInfo> read_audio_bytes(std::string_view bytes, AudioFormat format);

}  // namespace morvanta
