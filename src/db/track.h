#pragma once
// The one record of a track: database row, command argument and answer, event payload.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <tl/expected.hpp>

#include "common/json_value.h"
#include "db/sqlite.h"

struct sqlite3_stmt;

namespace morvanta {

struct Track {
  std::string id;
  std::string title;
  std::string artist;
  std::string album;
  std::uint64_t durationMs = 0;
  std::string coverUrl;
  std::string source;       // "ytmusic" or "local"
  std::string qualityTier;  // "HIGH", "LOSSLESS" or "HI-RES"
  std::string codec;
  std::optional<std::uint32_t> sampleRate;
  std::optional<std::uint8_t> bitDepth;
  std::optional<std::uint32_t> bitrateKbps;
  std::optional<std::string> localPath;
  bool isDownloaded = false;
  bool isLiked = false;

  bool operator==(const Track&) const = default;
};

void write_track_json(std::string& out, const Track& track);
void write_track_array_json(std::string& out, const std::vector<Track>& tracks);
std::string tracks_to_json(std::vector<Track> tracks);
std::string track_to_json(const Track& track);

// Reads a Track from a JSON object (or a 15-element array in field order).
tl::expected<Track, std::string> read_track(const json::Value& value);

// The first 15 columns of the row are the Track columns in field order. Never fails.
Track track_from_row(sqlite3_stmt* row);

// Runs a query whose rows start with the Track columns and answers them as the JSON array
// tracks_to_json writes, row by row, without holding the tracks: long lists answer in one pass.
tl::expected<std::string, std::string> query_tracks_json(sql::Connection& conn, std::string_view sql,
                                                         const std::vector<sql::Param>& params);

// The column list every track query selects, in field order.
inline constexpr const char* kTrackColumns =
    "id, title, artist, album, duration_ms, cover_url, source, "
    "quality_tier, codec, sample_rate, bit_depth, bitrate_kbps, "
    "local_path, is_downloaded, is_liked";

}  // namespace morvanta
