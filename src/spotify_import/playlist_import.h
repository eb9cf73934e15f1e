#pragma once
// What both playlist imports answer and how they store it: a new playlist, then
// its tracks appended one by one through the library store.

#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "db/database.h"
#include "db/playlists.h"
#include "db/track.h"

namespace morvanta::spotify_import {

struct PlaylistImport {
  Playlist playlist;          // as created, with the page's cover when it had one
  std::vector<Track> tracks;  // every built track, stored or not
};

// [playlist, [tracks...]]
std::string playlist_import_to_json(const PlaylistImport& imported);

// An imported track: playable once a YouTube Music search finds it.
Track imported_track(std::string id, std::string title, std::string artist, std::string album,
                     std::uint64_t duration_ms, std::string cover_url);

// Creates the playlist and appends each track; a track that cannot be stored is
// skipped. Only a playlist that cannot be created fails the import.
tl::expected<PlaylistImport, std::string> store_playlist_import(Database& db, std::string_view name,
                                                                std::string_view description,
                                                                std::vector<Track> tracks);

}  // namespace morvanta::spotify_import
