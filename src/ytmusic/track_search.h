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
#include "db/track.h"
#include "ytmusic/music_service.h"

namespace tubelink {
struct MusicTrack;
}

namespace morvanta {

// One "search" request for the text exactly as given; every track item of the answer,
// in its order. Fails with "YTMusic search failed: {display}".
tl::expected<std::vector<Track>, std::string> search_tracks(const MusicService& music, std::string_view text);

// A service item as a Track: source "ytmusic", HIGH, AAC, 44100 Hz, 140 kbps.
Track track_from_item(tubelink::MusicTrack item);

// Each track found in the library takes its stored localPath, isDownloaded and isLiked.
// Lookup failures leave the track as it is; nothing is written.
void merge_stored_rows(Database& db, std::vector<Track>& tracks);

}  // namespace morvanta
