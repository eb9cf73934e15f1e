#pragma once

#include <optional>
#include <string>

#include "tubelink/models/linked_text.h"

namespace tubelink {

// The album a track belongs to.
struct AlbumRef {
  std::string id;  // browse id
  std::string name;
  bool operator==(const AlbumRef&) const = default;
};

// The album a run links to, if it links to an album page.
std::optional<AlbumRef> album_ref_from_run(LinkedText run);

}  // namespace tubelink
