#pragma once
// A Spotify playlist's embed page carries its name, cover and track list as JSON in a
// data script.

#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "db/track.h"

namespace morvanta::spotify_import {

// What the embed page says about the playlist.
struct EmbedPlaylist {
  std::string name;
  std::string coverUrl;
  std::vector<Track> tracks;  // one per entry with a title
};

// Reads the page's data script; the error is the import's own text.
tl::expected<EmbedPlaylist, std::string> read_embed_page(std::string_view page, std::string_view playlist_id);

}  // namespace morvanta::spotify_import
