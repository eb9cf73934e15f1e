#pragma once
// The one track search of the system (the page's searches, the engine's lookup of an
// imported track, its prefetch) and the mapping of service items to Track records.
//
//   auto tracks = search_tracks(music, "daft punk");   // service order, every item
//   if (tracks) merge_stored_rows(db, *tracks);        // library state of each id

#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "db/database.h"
#include "common/stop_check.h"
#include "db/track.h"
#include "ytmusic/music_service.h"

namespace tubelink {
struct MusicTrack;
}

namespace morvanta {

// One "search" request for the text exactly as given; every track item of the answer,
// in its order. Fails with "YTMusic search failed: {display}"; a stop check that turns
// true ends the request.
tl::expected<std::vector<Track>, std::string> search_tracks(const MusicService& music, std::string_view text,
                                                            const StopCheck& stop = {});

// The search a play or a prefetch makes for an imported track: in one of a few turns
// of its own (kImportedTrackSearches), so that such searches never fill the command
// pool, and left, turn or request, once the stop check turns true.
tl::expected<std::vector<Track>, std::string> search_for_imported_track(const MusicService& music,
                                                                        std::string_view text, const StopCheck& stop);

// The answer of such a search that its caller left.
inline constexpr std::string_view kSearchStoppedText = "YTMusic search stopped before it finished";

// A service item as a Track: source "ytmusic", HIGH, AAC, 44100 Hz, 140 kbps.
Track track_from_item(tubelink::MusicTrack item);

// Each track found in the library takes its stored localPath, isDownloaded and isLiked.
// Lookup failures leave the track as it is; nothing is written.
void merge_stored_rows(Database& db, std::vector<Track>& tracks);

}  // namespace morvanta
