#pragma once
// The text items of a raw Vorbis comment (FLAC, Ogg Vorbis, Opus). TagLib drops items
// whose text is empty; an empty item still counts as the field, so the raw bytes are read.

#include <optional>
#include <string>
#include <string_view>

namespace morvanta {

struct VorbisTexts {
  std::optional<std::string> title, artist, album;
};

// The first item of each key (keys compared without letter case); a comment cut short
// keeps the items before the cut. Texts are taken as UTF-8.
VorbisTexts read_vorbis_texts(std::string_view comment);

}  // namespace morvanta
