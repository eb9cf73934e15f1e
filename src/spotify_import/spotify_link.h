#pragma once
// Importing a public Spotify playlist from its link: the playlist's embed page
// carries its name, cover and track list as JSON in a data script.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "db/database.h"
#include "db/track.h"
#include "spotify_import/playlist_import.h"

namespace morvanta::spotify_import {

// Where the embed pages are fetched from; the example link always names the real host.
inline constexpr std::string_view kSpotifyWebBase = "https://open.spotify.com";
inline constexpr std::string_view kEmbedUserAgent =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0.0.0 "
    "Safari/537.36";
inline constexpr std::string_view kInvalidLinkText =
    "Link Spotify tidak valid. Contoh: https://open.spotify.com/playlist/...";

struct SpotifySource {
  std::string webBase{kSpotifyWebBase};
  // Bounds the page request; the page is small, so this only catches a stalled server.
  std::chrono::milliseconds timeout{std::chrono::seconds(60)};
};

// The playlist id of a "spotify:playlist:ID" or ".../playlist/ID?..." link, when it
// has the shape of a service id.
std::optional<std::string> find_playlist_id(std::string_view link);

// What the embed page says about the playlist.
struct EmbedPlaylist {
  std::string name;
  std::string coverUrl;
  std::vector<Track> tracks;  // one per entry with a title
};

// Reads the page's data script; the error is the import's own text.
tl::expected<EmbedPlaylist, std::string> read_embed_page(std::string_view page, std::string_view playlist_id);

tl::expected<PlaylistImport, std::string> import_spotify_playlist(Database& db, const SpotifySource& source,
                                                                  std::string_view link);

}  // namespace morvanta::spotify_import
