#pragma once

#include <vector>

#include "tubelink/artist_ref.h"
#include "tubelink/models/linked_text.h"

namespace tubelink {

// The artists of a byline group (runs joined by separators such as ' & '), and
// whether it names "Various Artists".
struct MappedArtists {
  std::vector<ArtistRef> artists;
  bool byVariousArtists = false;
};
MappedArtists map_artists(std::vector<LinkedText> group);

}  // namespace tubelink
