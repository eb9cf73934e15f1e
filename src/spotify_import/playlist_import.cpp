/*
 * Builds, stores and serialises the result shared by the playlist imports. The playlist is
 * inserted first because its id is needed to attach the tracks.
 */
#include "spotify_import/playlist_import.h"

namespace morvanta::spotify_import {

std::string playlist_import_to_json(const PlaylistImport& imported) {
  std::string out;
  // A size estimate to limit reallocation: two tracks reserve 896 bytes, and longer output still
  // grows.
  out.reserve(256 + imported.tracks.size() * 320);
  out += '[';
  write_playlist_json(out, imported.playlist);
  out += ',';
  write_track_array_json(out, imported.tracks);
  out += ']';
  return out;
}

Track imported_track(std::string id, std::string title, std::string artist, std::string album,
                     std::uint64_t duration_ms, std::string cover_url) {
  Track track;
  track.id = std::move(id);
  track.title = std::move(title);
  track.artist = std::move(artist);
  track.album = std::move(album);
  track.durationMs = duration_ms;
  track.coverUrl = std::move(cover_url);
  // Source and audio properties are the same fixed values for each imported track, not read from
  // the import.
  track.source = "ytmusic";
  track.qualityTier = "HIGH";
  track.codec = "OPUS";
  track.sampleRate = 48000;
  track.bitrateKbps = 256;
  return track;
}

tl::expected<PlaylistImport, std::string> store_playlist_import(Database& db, std::string_view name,
                                                                std::string_view description,
                                                                std::vector<Track> tracks) {
  auto playlist = insert_playlist(db, name, description);
  if (!playlist) return tl::unexpected(std::move(playlist.error()));
  // The result is discarded on purpose, so one failed track does not stop the rest.
  for (const Track& track : tracks) (void)add_track_to_playlist(db, playlist->id, track);
  // The tracks are moved out after the loop has finished reading them.
  return PlaylistImport{std::move(*playlist), std::move(tracks)};
}

}  // namespace morvanta::spotify_import
