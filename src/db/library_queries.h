#pragma once
// The library views, recently played tracks and likes.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "db/database.h"

namespace morvanta {

// "liked", "downloaded" (with every local file), "lossless", anything else: all tracks; newest first.
tl::expected<std::vector<Track>, std::string> get_library_tracks(Database& db, std::string_view filter);
// The same tracks as get_library_tracks (the first `limit` of them when given), already as
// tracks_to_json's text.
tl::expected<std::string, std::string> get_library_tracks_json(Database& db, std::string_view filter,
                                                               std::optional<std::uint64_t> limit = std::nullopt);
// Distinct tracks with play-history rows, most recently played first.
tl::expected<std::vector<Track>, std::string> get_recently_played(Database& db, std::uint64_t limit);
// Stores the track, then sets its liked flag to `liked`.
tl::expected<void, std::string> toggle_like_track(Database& db, const Track& track, bool liked);

}  // namespace morvanta
