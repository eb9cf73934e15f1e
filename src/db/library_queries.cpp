/*
 * Builds the library views from one column list and a condition chosen by filter, and answers them
 * either as Track values or as JSON text. Each function takes the database lock for its own query.
 * Likes go through the general track upsert first, so the flag is set on a row that exists.
 */
#include "db/library_queries.h"

#include <string>

namespace morvanta {

namespace {

auto map_track = [](sql::Statement& s) { return track_from_row(s.raw()); };

// The liked and downloaded conditions match the schema's partial indexes word for word.
const char* view_condition(std::string_view filter) {
  // The filter only selects one of these fixed texts and is not itself put into the SQL.
  if (filter == "liked") return "FROM tracks WHERE is_liked = 1 ORDER BY added_at DESC";
  if (filter == "downloaded") return "FROM tracks WHERE is_downloaded = 1 OR source = 'local' ORDER BY added_at DESC";
  if (filter == "lossless")
    return "FROM tracks WHERE quality_tier IN ('LOSSLESS', 'HI-RES') ORDER BY added_at DESC";
  return "FROM tracks ORDER BY added_at DESC";
}

std::string library_query(std::string_view filter) { return std::string("SELECT ") + kTrackColumns + " " + view_condition(filter); }

}  // namespace

tl::expected<std::vector<Track>, std::string> get_library_tracks(Database& db, std::string_view filter) {
  auto conn = db.lock();
  return conn->query(library_query(filter), {}, map_track);
}

tl::expected<std::string, std::string> get_library_tracks_json(Database& db, std::string_view filter,
                                                               std::optional<std::uint64_t> limit) {
  auto conn = db.lock();
  return query_tracks_json(*conn, library_query(filter) + " LIMIT ?1", {sql::limit_param(limit)});
}

tl::expected<std::vector<Track>, std::string> get_recently_played(Database& db, std::uint64_t limit) {
  auto conn = db.lock();
  // Grouping folds a track's plays into one row, ranked by its highest history id: plays 1 of A, 2
  // of B and 3 of A answer A, then B. The columns carry their table's prefix because both tables
  // have an id.
  return conn->query(
      "SELECT t.id, t.title, t.artist, t.album, t.duration_ms, t.cover_url, t.source, "
      "t.quality_tier, t.codec, t.sample_rate, t.bit_depth, t.bitrate_kbps, "
      "t.local_path, t.is_downloaded, t.is_liked "
      "FROM play_history h "
      "JOIN tracks t ON t.id = h.track_id "
      "GROUP BY t.id "
      "ORDER BY MAX(h.id) DESC "
      "LIMIT ?1",
      {sql::limit_param(limit)},
      map_track);
}

tl::expected<void, std::string> toggle_like_track(Database& db, const Track& track, bool liked) {
  // This must come before the lock below: upsert_track takes the same mutex, which is not
  // recursive.
  if (auto stored = db.upsert_track(track); !stored) return stored;
  auto conn = db.lock();
  auto r = conn->execute("UPDATE tracks SET is_liked = ?1 WHERE id = ?2", {sql::param(liked), sql::param(track.id)});
  if (!r) return tl::unexpected(r.error());
  return {};
}

}  // namespace morvanta
