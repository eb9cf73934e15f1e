#pragma once
// The user's playlists: membership rows in playlist_tracks over ordinary tracks rows.
// A playlist takes the cover of the first track with a cover added to it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "db/database.h"

namespace morvanta {

struct Playlist {
  std::string id;  // version-4 UUID
  std::string name;
  std::string description;
  std::string coverUrl;                   // "" while the playlist has none
  std::vector<std::string> mosaicCovers;  // list answer only
  std::uint64_t trackCount = 0;           // list answer only
  std::string createdAt;                  // RFC 3339, UTC

  bool operator==(const Playlist&) const = default;
};

void write_playlist_json(std::string& out, const Playlist& playlist);
std::string playlist_to_json(const Playlist& playlist);
std::string playlists_to_json(const std::vector<Playlist>& playlists);

// A new, empty playlist; name and description are kept as given.
tl::expected<Playlist, std::string> insert_playlist(Database& db, std::string_view name, std::string_view description);
// Stores the track, then appends it after the playlist's highest position unless it is a member already.
// The playlist itself is not checked.
tl::expected<void, std::string> add_track_to_playlist(Database& db, std::string_view playlist_id, const Track& track);

// Newest first, with track counts and up to four mosaic covers in track order.
tl::expected<std::vector<Playlist>, std::string> get_playlists(Database& db);
tl::expected<std::vector<Track>, std::string> get_playlist_tracks(Database& db, std::string_view playlist_id);
// The same tracks as get_playlist_tracks (the first `limit` of them when given), already as
// tracks_to_json's text.
tl::expected<std::string, std::string> get_playlist_tracks_json(Database& db, std::string_view playlist_id,
                                                                std::optional<std::uint64_t> limit = std::nullopt);
tl::expected<void, std::string> rename_playlist(Database& db, std::string_view playlist_id, std::string_view name);
// Removes the memberships, then the playlist; the tracks stay in the library.
tl::expected<void, std::string> delete_playlist(Database& db, std::string_view playlist_id);
// Leaves a gap in the positions and the playlist's cover as it is.
tl::expected<void, std::string> remove_from_playlist(Database& db, std::string_view playlist_id,
                                                     std::string_view track_id);

}  // namespace morvanta
