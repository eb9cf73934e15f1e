#pragma once
// One library item a search answer maps to: a track, or another page's entry.

#include <string>
#include <variant>

#include "tubelink/models/music_track.h"
#include "tubelink/models/page_ref.h"

namespace tubelink {

// An album, artist, playlist or channel entry; only its kind and id are kept.
struct MappedPage {
  PageRef::Kind kind;
  std::string id;
};

using MappedItem = std::variant<MusicTrack, MappedPage>;

}  // namespace tubelink
