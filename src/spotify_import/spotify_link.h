#pragma once
// Importing a public Spotify playlist from its link: its embed page is fetched and read
// (embed_playlist.h).

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "db/database.h"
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
  // Bound the page request; the page is small and comes at once, so these only catch a
  // server that stalls (sends nothing for a while) or trickles.
  std::chrono::milliseconds timeout{std::chrono::seconds(60)};
  std::chrono::milliseconds stallLimit{std::chrono::seconds(12)};  // as yt-dlp's socket time-out
};

// The playlist id of a "spotify:playlist:ID" or ".../playlist/ID?..." link, when it
// has the shape of a service id.
std::optional<std::string> find_playlist_id(std::string_view link);

tl::expected<PlaylistImport, std::string> import_spotify_playlist(Database& db, const SpotifySource& source,
                                                                  std::string_view link);

}  // namespace morvanta::spotify_import
