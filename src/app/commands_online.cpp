// Command entries of the online music features.

#include <array>

#include "app/command_registry.h"
#include "common/json_read.h"
#include "common/json_write.h"
#include "lyrics/lyrics_lookup.h"
#include "spotify_import/csv_import.h"
#include "spotify_import/spotify_link.h"
#include "ytmusic/smart_radio.h"
#include "ytmusic/track_download.h"
#include "ytmusic/track_search.h"

namespace morvanta {

namespace {

// The tracks with their library state, as a JSON array.
CommandResult merged_tracks_answer(Database& db, tl::expected<std::vector<Track>, std::string> tracks) {
  // Must come before the merge, which dereferences the list. A failed search or radio therefore
  // never reaches the database.
  if (!tracks) return answer_error(std::move(tracks.error()));
  // Changes the list in place, so it has to precede the move into the JSON writer.
  merge_stored_rows(db, *tracks);
  return tracks_to_json(std::move(*tracks));
}

CommandResult run_search_music(Invocation& call) {
  auto state = call.state();
  if (!state) return answer_error(state.error());
  auto query = call.required("query", json::read_string);
  if (!query) return answer_error(query.error());
  return merged_tracks_answer(*(*state)->db, search_tracks(*(*state)->music, *query));
}

CommandResult run_get_smart_radio(Invocation& call) {
  auto state = call.state();
  if (!state) return answer_error(state.error());
  auto video_id = call.required("videoId", json::read_string);
  if (!video_id) return answer_error(video_id.error());
  return merged_tracks_answer(*(*state)->db, smart_radio(*(*state)->music, *video_id));
}

// The page hears from this command in two ways: progress events while the download runs, and one
// answer at the end with the path or the error.
CommandResult run_download_track(Invocation& call) {
  auto state = call.state();
  if (!state) return answer_error(state.error());
  auto track = call.required("track", read_track);
  if (!track) return answer_error(track.error());
  AppHandle& app = call.app();
  auto path = download_track(*(*state)->music, *(*state)->db, (*state)->downloadDir, *track,
                             [&app](const DownloadProgress& progress) {
                               // Allowed from a worker because emit may be called on any thread
                               // and does not block. It also drops its own failures, so a lost
                               // progress event does not fail the download.
                               app.emit("download-progress", download_progress_to_json(progress));
                             });
  if (!path) return answer_error(std::move(path.error()));
  std::string answer;
  // The answer must be JSON, so the bare path is written as a quoted, escaped string:
  // C:\Music\a.m4a becomes "C:\\Music\\a.m4a".
  json::write_string(answer, *path);
  return answer;
}

CommandResult run_get_lyrics(Invocation& call) {
  auto state = call.state();
  if (!state) return answer_error(state.error());
  auto title = call.required("title", json::read_string);
  if (!title) return answer_error(title.error());
  auto artist = call.required("artist", json::read_string);
  if (!artist) return answer_error(artist.error());
  auto track_id = call.optional("trackId", json::read_string);
  if (!track_id) return answer_error(track_id.error());
  auto duration_ms = call.optional("durationMs", json::read_u64);
  if (!duration_ms) return answer_error(duration_ms.error());

  lyrics::LyricsSources sources;
  sources.lrclibBase = (*state)->services.lrclib;
  sources.tubelink = (*state)->music->tubelink;
  // The texts are moved because nothing below needs them. A missing track id or duration is no
  // error; it travels on as an empty value for find_lyrics to deal with.
  auto found = lyrics::find_lyrics(sources, {std::move(*title), std::move(*artist), std::move(*track_id), *duration_ms});
  if (!found) return answer_error(std::move(found.error()));
  return lyrics::lyrics_to_json(*found);
}

// Shared ending of both imports, so the page gets the same JSON shape from a link and from a CSV
// text.
CommandResult import_answer(tl::expected<spotify_import::PlaylistImport, std::string> imported) {
  if (!imported) return answer_error(std::move(imported.error()));
  return spotify_import::playlist_import_to_json(*imported);
}

CommandResult run_import_spotify_playlist(Invocation& call) {
  auto state = call.state();
  if (!state) return answer_error(state.error());
  auto url = call.required("url", json::read_string);
  if (!url) return answer_error(url.error());
  spotify_import::SpotifySource source;
  source.webBase = (*state)->services.spotify;
  return import_answer(spotify_import::import_spotify_playlist(*(*state)->db, source, *url));
}

// Takes the CSV text itself, not a file path, and unlike the link import needs no service address.
CommandResult run_import_spotify_csv(Invocation& call) {
  auto state = call.state();
  if (!state) return answer_error(state.error());
  auto csv_text = call.required("csvText", json::read_string);
  if (!csv_text) return answer_error(csv_text.error());
  auto playlist_name = call.required("playlistName", json::read_string);
  if (!playlist_name) return answer_error(playlist_name.error());
  return import_answer(spotify_import::import_spotify_csv(*(*state)->db, *csv_text, *playlist_name));
}

// None of these rows runs on the event-loop thread, so a body here can overlap another one, or a
// library command, on the same Database. Only the download is a LongTask; a new command that may
// take minutes belongs in that mode too.
constexpr std::array kCommands{
    CommandEntry{"search_music", RunMode::Task, run_search_music},
    CommandEntry{"import_spotify_playlist", RunMode::Task, run_import_spotify_playlist},
    CommandEntry{"import_spotify_csv", RunMode::Task, run_import_spotify_csv},
    CommandEntry{"get_smart_radio", RunMode::Task, run_get_smart_radio},
    CommandEntry{"download_track", RunMode::LongTask, run_download_track},
    CommandEntry{"get_lyrics", RunMode::Task, run_get_lyrics},
};

}  // namespace

std::span<const CommandEntry> online_commands() { return kCommands; }

}  // namespace morvanta
