// Command entries of the library store: tracks, likes, playlists, profiles, Wrapped, folder scan.

#include <array>

#include "app/command_registry.h"
#include "common/json_read.h"
#include "db/library_queries.h"

namespace morvanta {

namespace {

CommandResult tracks_to_answer(tl::expected<std::vector<Track>, std::string> tracks) {
  if (!tracks) return answer_error(std::move(tracks.error()));
  return tracks_to_json(std::move(*tracks));
}

CommandResult run_get_library_tracks(Invocation& call) {
  auto state = call.state();
  if (!state) return answer_error(state.error());
  auto filter = call.required("filter", json::read_string);
  if (!filter) return answer_error(filter.error());
  return tracks_to_answer(get_library_tracks(*(*state)->db, *filter));
}

CommandResult run_get_recently_played(Invocation& call) {
  auto state = call.state();
  if (!state) return answer_error(state.error());
  auto limit = call.required("limit", json::read_u64);
  if (!limit) return answer_error(limit.error());
  return tracks_to_answer(get_recently_played(*(*state)->db, *limit));
}

CommandResult run_toggle_like_track(Invocation& call) {
  auto state = call.state();
  if (!state) return answer_error(state.error());
  auto track = call.required("track", read_track);
  if (!track) return answer_error(track.error());
  auto liked = call.required("liked", json::read_bool);
  if (!liked) return answer_error(liked.error());
  if (auto r = toggle_like_track(*(*state)->db, *track, *liked); !r) return answer_error(r.error());
  return answer_null();
}

constexpr std::array kCommands{
    CommandEntry{"scan_local_music", RunMode::AtOnce, not_available},
    CommandEntry{"get_library_tracks", RunMode::AtOnce, run_get_library_tracks},
    CommandEntry{"get_recently_played", RunMode::AtOnce, run_get_recently_played},
    CommandEntry{"toggle_like_track", RunMode::AtOnce, run_toggle_like_track},
    CommandEntry{"create_playlist", RunMode::AtOnce, not_available},
    CommandEntry{"get_playlists", RunMode::AtOnce, not_available},
    CommandEntry{"add_to_playlist", RunMode::AtOnce, not_available},
    CommandEntry{"get_playlist_tracks", RunMode::AtOnce, not_available},
    CommandEntry{"rename_playlist", RunMode::AtOnce, not_available},
    CommandEntry{"delete_playlist", RunMode::AtOnce, not_available},
    CommandEntry{"remove_from_playlist", RunMode::AtOnce, not_available},
    CommandEntry{"get_profiles", RunMode::AtOnce, not_available},
    CommandEntry{"save_profile", RunMode::AtOnce, not_available},
    CommandEntry{"switch_profile", RunMode::AtOnce, not_available},
    CommandEntry{"get_wrapped_stats", RunMode::AtOnce, not_available},
};

}  // namespace

std::span<const CommandEntry> library_commands() { return kCommands; }

}  // namespace morvanta
