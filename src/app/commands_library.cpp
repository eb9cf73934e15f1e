// Command entries of the library store: tracks, likes, playlists, profiles, Wrapped, folder scan.

#include <array>

#include "app/command_registry.h"
#include "common/json_read.h"
#include "db/folder_scan.h"
#include "db/library_queries.h"
#include "db/playlists.h"
#include "db/profiles.h"
#include "db/wrapped_stats.h"

namespace morvanta {

namespace {

// Shared ending of the commands that yield a track list. It takes the result by value so that
// either the error text or the whole list can be moved on without a copy.
CommandResult tracks_to_answer(tl::expected<std::vector<Track>, std::string> tracks) {
  if (!tracks) return answer_error(std::move(tracks.error()));
  return tracks_to_json(std::move(*tracks));
}

// The other bodies here follow the same order: managed state first, then the arguments one by one,
// then the store. The first failure returns at once, so the page hears of one problem at a time
// and the database is untouched by a call with a bad argument.
CommandResult run_get_library_tracks(Invocation& call) {
  auto state = call.state();
  if (!state) return answer_error(state.error());
  auto filter = call.required("filter", json::read_string);
  if (!filter) return answer_error(filter.error());
  // An optional argument comes back in two layers. The test below looks only at the outer one,
  // whether reading failed; a call without a limit passes it, and the dereferenced inner value
  // tells the query that none was given.
  auto limit = call.optional("limit", json::read_u64);
  if (!limit) return answer_error(limit.error());
  // The query's result is already the JSON answer, so it skips tracks_to_answer. The database is
  // reached through the state's shared pointer without a null test: setup must have filled it
  // before commands run.
  return get_library_tracks_json(*(*state)->db, *filter, *limit);
}

CommandResult run_get_recently_played(Invocation& call) {
  auto state = call.state();
  if (!state) return answer_error(state.error());
  // Required here, unlike in get_library_tracks: a call without a limit is refused.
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
  // The same two steps as answer_done, spelled out because that helper is declared only further
  // down.
  if (auto r = toggle_like_track(*(*state)->db, *track, *liked); !r) return answer_error(r.error());
  return answer_null();
}

// Shared ending of the commands that change something and have nothing to report: null on success,
// the store's error text otherwise.
CommandResult answer_done(const tl::expected<void, std::string>& done) {
  if (!done) return answer_error(done.error());
  return answer_null();
}

CommandResult run_scan_local_music(Invocation& call) {
  auto state = call.state();
  if (!state) return answer_error(state.error());
  auto folder = call.required("folderPath", json::read_string);
  if (!folder) return answer_error(folder.error());
  return tracks_to_answer(scan_local_music(*(*state)->db, *folder));
}

// Both texts must be sent; leaving out the description is an error, not an empty description. The
// answer is built from the playlist that the insert returns, not from the arguments.
CommandResult run_create_playlist(Invocation& call) {
  auto state = call.state();
  if (!state) return answer_error(state.error());
  auto name = call.required("name", json::read_string);
  if (!name) return answer_error(name.error());
  auto description = call.required("description", json::read_string);
  if (!description) return answer_error(description.error());
  auto playlist = insert_playlist(*(*state)->db, *name, *description);
  if (!playlist) return answer_error(playlist.error());
  return playlist_to_json(*playlist);
}

CommandResult run_get_playlists(Invocation& call) {
  auto state = call.state();
  if (!state) return answer_error(state.error());
  auto playlists = get_playlists(*(*state)->db);
  if (!playlists) return answer_error(playlists.error());
  return playlists_to_json(*playlists);
}

// Takes the whole track rather than its id. Whether the playlist exists is not tested here, so a
// refusal for that reason can come only from add_track_to_playlist.
CommandResult run_add_to_playlist(Invocation& call) {
  auto state = call.state();
  if (!state) return answer_error(state.error());
  auto playlist_id = call.required("playlistId", json::read_string);
  if (!playlist_id) return answer_error(playlist_id.error());
  auto track = call.required("track", read_track);
  if (!track) return answer_error(track.error());
  return answer_done(add_track_to_playlist(*(*state)->db, *playlist_id, *track));
}

// Reads its limit as get_library_tracks does, and likewise returns JSON made by the query itself.
CommandResult run_get_playlist_tracks(Invocation& call) {
  auto state = call.state();
  if (!state) return answer_error(state.error());
  auto playlist_id = call.required("playlistId", json::read_string);
  if (!playlist_id) return answer_error(playlist_id.error());
  auto limit = call.optional("limit", json::read_u64);
  if (!limit) return answer_error(limit.error());
  return get_playlist_tracks_json(*(*state)->db, *playlist_id, *limit);
}

CommandResult run_rename_playlist(Invocation& call) {
  auto state = call.state();
  if (!state) return answer_error(state.error());
  auto playlist_id = call.required("playlistId", json::read_string);
  if (!playlist_id) return answer_error(playlist_id.error());
  auto name = call.required("name", json::read_string);
  if (!name) return answer_error(name.error());
  return answer_done(rename_playlist(*(*state)->db, *playlist_id, *name));
}

CommandResult run_delete_playlist(Invocation& call) {
  auto state = call.state();
  if (!state) return answer_error(state.error());
  auto playlist_id = call.required("playlistId", json::read_string);
  if (!playlist_id) return answer_error(playlist_id.error());
  return answer_done(delete_playlist(*(*state)->db, *playlist_id));
}

// The track is named by its id alone, not by a position in the list, so a caller cannot point at
// one of several equal entries.
CommandResult run_remove_from_playlist(Invocation& call) {
  auto state = call.state();
  if (!state) return answer_error(state.error());
  auto playlist_id = call.required("playlistId", json::read_string);
  if (!playlist_id) return answer_error(playlist_id.error());
  auto track_id = call.required("trackId", json::read_string);
  if (!track_id) return answer_error(track_id.error());
  return answer_done(remove_from_playlist(*(*state)->db, *playlist_id, *track_id));
}

CommandResult run_get_profiles(Invocation& call) {
  auto state = call.state();
  if (!state) return answer_error(state.error());
  auto profiles = get_profiles(*(*state)->db);
  if (!profiles) return answer_error(profiles.error());
  return profiles_to_json(*profiles);
}

// One command both for a new profile and for a change to an existing one: a missing id is passed
// on as such, and upsert_profile decides what to do with it. The other three texts are required,
// so a call lacking both name and email is told only about the name.
CommandResult run_save_profile(Invocation& call) {
  auto state = call.state();
  if (!state) return answer_error(state.error());
  auto id = call.optional("id", json::read_string);
  if (!id) return answer_error(id.error());
  auto name = call.required("name", json::read_string);
  if (!name) return answer_error(name.error());
  auto email = call.required("email", json::read_string);
  if (!email) return answer_error(email.error());
  auto avatar_color = call.required("avatarColor", json::read_string);
  if (!avatar_color) return answer_error(avatar_color.error());
  auto profile = upsert_profile(*(*state)->db, *id, *name, *email, *avatar_color);
  if (!profile) return answer_error(profile.error());
  // Answers with the profile that the store returned, which need not equal the arguments.
  return profile_to_json(*profile);
}

CommandResult run_switch_profile(Invocation& call) {
  auto state = call.state();
  if (!state) return answer_error(state.error());
  auto id = call.required("id", json::read_string);
  if (!id) return answer_error(id.error());
  return answer_done(switch_profile(*(*state)->db, *id));
}

CommandResult run_get_wrapped_stats(Invocation& call) {
  auto state = call.state();
  if (!state) return answer_error(state.error());
  // Read as a signed 32-bit number; no calendar range is tested before the query gets it.
  auto year = call.required("year", json::read_i32);
  if (!year) return answer_error(year.error());
  auto stats = get_wrapped_stats(*(*state)->db, *year);
  if (!stats) return answer_error(stats.error());
  return wrapped_stats_to_json(*stats);
}

// The array's length is deduced, so a new row needs no count changed. The names are what a command
// is known by outside this table. Every row is AtOnce: these bodies run on the event-loop thread,
// never two at a time, and each holds that thread until it returns.
constexpr std::array kCommands{
    CommandEntry{"scan_local_music", RunMode::AtOnce, run_scan_local_music},
    CommandEntry{"get_library_tracks", RunMode::AtOnce, run_get_library_tracks},
    CommandEntry{"get_recently_played", RunMode::AtOnce, run_get_recently_played},
    CommandEntry{"toggle_like_track", RunMode::AtOnce, run_toggle_like_track},
    CommandEntry{"create_playlist", RunMode::AtOnce, run_create_playlist},
    CommandEntry{"get_playlists", RunMode::AtOnce, run_get_playlists},
    CommandEntry{"add_to_playlist", RunMode::AtOnce, run_add_to_playlist},
    CommandEntry{"get_playlist_tracks", RunMode::AtOnce, run_get_playlist_tracks},
    CommandEntry{"rename_playlist", RunMode::AtOnce, run_rename_playlist},
    CommandEntry{"delete_playlist", RunMode::AtOnce, run_delete_playlist},
    CommandEntry{"remove_from_playlist", RunMode::AtOnce, run_remove_from_playlist},
    CommandEntry{"get_profiles", RunMode::AtOnce, run_get_profiles},
    CommandEntry{"save_profile", RunMode::AtOnce, run_save_profile},
    CommandEntry{"switch_profile", RunMode::AtOnce, run_switch_profile},
    CommandEntry{"get_wrapped_stats", RunMode::AtOnce, run_get_wrapped_stats},
};

}  // namespace

// The span points into the constant array without copying it; this stays valid because the array
// has static storage.
std::span<const CommandEntry> library_commands() { return kCommands; }

}  // namespace morvanta
