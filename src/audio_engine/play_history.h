#pragma once
// One play-history row per counted play: the track is stored, then the row written
// with the local time of the play.

#include <chrono>
#include <string>

#include <tl/expected.hpp>

#include "db/database.h"

namespace morvanta {

// Tracks that declare no length are counted as three minutes long.
inline constexpr std::uint64_t kUnknownDurationMs = 180000;

tl::expected<void, std::string> record_play(Database& db, const Track& track,
                                            std::chrono::system_clock::time_point playedAt);

}  // namespace morvanta
