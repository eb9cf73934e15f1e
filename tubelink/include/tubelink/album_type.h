#pragma once

#include <cstdint>

namespace tubelink {

// The kind of release an album entry is.
enum class AlbumType : std::uint8_t { Album, Ep, Single, Audiobook, Show };

}  // namespace tubelink
