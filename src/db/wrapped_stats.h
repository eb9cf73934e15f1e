#pragma once
// The yearly listening summary, read from the per-year figures the schema keeps as
// play_history rows are written.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <tl/expected.hpp>

#include "db/database.h"

namespace morvanta {

struct WrappedTopItem {
  std::string name;
  std::string subtitle;
  std::string coverUrl;
  std::uint64_t playCount = 0;
  std::uint64_t totalMinutes = 0;

  bool operator==(const WrappedTopItem&) const = default;
};

struct WrappedStats {
  std::int32_t year = 0;
  std::uint64_t totalMinutes = 0;
  std::uint64_t totalPlays = 0;
  std::uint64_t uniqueTracks = 0;
  std::uint64_t uniqueArtists = 0;
  std::vector<WrappedTopItem> topTracks;   // at most 5
  std::vector<WrappedTopItem> topArtists;  // at most 5
  std::uint32_t topHour = 21;
  std::string listeningPersona;
  std::string personaDescription;
  float losslessPercentage = 0;
  std::array<std::uint64_t, 12> monthlyMinutes{};  // January first
};

void write_wrapped_stats_json(std::string& out, const WrappedStats& stats);
std::string wrapped_stats_to_json(const WrappedStats& stats);

// Everything is read under one hold of the database lock, so a play written meanwhile
// counts wholly or not at all.
tl::expected<WrappedStats, std::string> get_wrapped_stats(Database& db, std::int32_t year);

}  // namespace morvanta
