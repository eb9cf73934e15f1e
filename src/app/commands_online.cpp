// Command entries of the online music features.

#include <array>

#include "app/command_registry.h"
#include "common/json_read.h"
#include "common/json_write.h"
#include "ytmusic/smart_radio.h"
#include "ytmusic/track_download.h"
#include "ytmusic/track_search.h"

namespace morvanta {

namespace {

// The tracks with their library state, as a JSON array.
CommandResult merged_tracks_answer(Database& db, tl::expected<std::vector<Track>, std::string> tracks) {
  if (!tracks) return answer_error(std::move(tracks.error()));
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

CommandResult run_download_track(Invocation& call) {
  auto state = call.state();
  if (!state) return answer_error(state.error());
  auto track = call.required("track", read_track);
  if (!track) return answer_error(track.error());
  AppHandle& app = call.app();
  auto path = download_track(*(*state)->music, *(*state)->db, (*state)->downloadDir, *track,
                             [&app](const DownloadProgress& progress) {
                               app.emit("download-progress", download_progress_to_json(progress));
                             });
  if (!path) return answer_error(std::move(path.error()));
  std::string answer;
  json::write_string(answer, *path);
  return answer;
}

constexpr std::array kCommands{
    CommandEntry{"search_music", RunMode::Task, run_search_music},
    CommandEntry{"import_spotify_playlist", RunMode::Task, not_available},
    CommandEntry{"import_spotify_csv", RunMode::Task, not_available},
    CommandEntry{"get_smart_radio", RunMode::Task, run_get_smart_radio},
    CommandEntry{"download_track", RunMode::Task, run_download_track},
    CommandEntry{"get_lyrics", RunMode::Task, not_available},
};

}  // namespace

std::span<const CommandEntry> online_commands() { return kCommands; }

}  // namespace morvanta
