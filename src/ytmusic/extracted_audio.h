#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace morvanta {

// The audio file that an extraction left in its folder.
struct ExtractedAudio {
  std::filesystem::path path;
  std::string ext;         // m4a, mp3, ogg, flac, wav, webm or opus
  std::uint32_t kbps = 0;  // nominal: 140 for m4a, 160 for the rest
  bool operator==(const ExtractedAudio&) const = default;
};

}  // namespace morvanta
