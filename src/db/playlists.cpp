/*
 * Keeps playlists and their ordered memberships in two tables, with the tracks themselves in the
 * shared tracks table. Adding a track stores it first, then appends a membership at the next
 * position; reading a playlist joins the two in position order. Listing playlists takes two passes
 * under one lock: the rows with their counts, then up to four covers for each. Main statements
 * pass their errors to the caller, while cover work is optional and does not fail the operation.
 */
#include "db/playlists.h"

#include <sqlite3.h>

#include "common/json_write.h"
#include "common/time.h"
#include "common/uuid.h"
#include "db/column_read.h"
#include "common/warning_log.h"

namespace morvanta {

namespace {

// The view is copied into a string, so the parameter does not depend on the caller's buffer.
sql::Param text(std::string_view s) { return sql::param(std::string(s)); }

// Drops the number that execute answers. An update or delete that matches no row is therefore a
// success to the caller.
tl::expected<void, std::string> as_void(const tl::expected<std::int64_t, std::string>& changed) {
  if (!changed) return tl::unexpected(changed.error());
  return {};
}

// Reads columns by index, so it depends on the column order of the query in get_playlists: five
// texts, then the count. A column that cannot be read makes the row an error, which the caller has
// to check for each row.
tl::expected<Playlist, std::string> playlist_from_row(const sql::Statement& row) {
  Playlist p;
  std::string* text_fields[] = {&p.id, &p.name, &p.description, &p.coverUrl, &p.createdAt};
  for (int col = 0; col < 5; ++col) {
    auto value = read_text_column(row, col);
    if (!value) return tl::unexpected(value.error());
    *text_fields[col] = std::move(*value);
  }
  auto count = read_int_column(row, 5);
  if (!count) return tl::unexpected(count.error());
  p.trackCount = static_cast<std::uint64_t>(*count);
  return p;
}

// Each distinct cover placed by its first track, so the mosaic follows the playlist's order.
constexpr const char* kMosaicQuery =
    "SELECT t.cover_url "
    "FROM playlist_tracks pt "
    "JOIN tracks t ON t.id = pt.track_id "
    "WHERE pt.playlist_id = ?1 AND t.cover_url != '' "
    "GROUP BY t.cover_url "
    "ORDER BY MIN(pt.position) ASC, t.cover_url ASC "
    "LIMIT 4";

// Mosaic failures never fail the list: a playlist keeps the covers read so far.
std::vector<std::string> mosaic_covers(sql::Statement& query, const std::string& playlist_id) {
  std::vector<std::string> covers;
  // The same prepared statement serves one playlist after another. SQLite refuses new bindings on
  // a statement that is still in the middle of its rows, so it is reset first.
  sqlite3_reset(query.raw());
  if (!query.bind_all({sql::param(playlist_id)})) return covers;
  for (;;) {
    auto has_row = query.step();
    // An error and the end of the rows both stop here.
    if (!has_row || !*has_row) break;
    if (auto cover = query.column_text(0)) covers.push_back(std::move(*cover));
  }
  return covers;
}

}  // namespace

void write_playlist_json(std::string& out, const Playlist& p) {
  using namespace json;
  out += '{';
  write_key(out, "id", true);
  write_string(out, p.id);
  write_key(out, "name");
  write_string(out, p.name);
  write_key(out, "description");
  write_string(out, p.description);
  write_key(out, "coverUrl");
  write_string(out, p.coverUrl);
  write_key(out, "mosaicCovers");
  write_array(out, p.mosaicCovers, [](std::string& o, const std::string& cover) { write_string(o, cover); });
  write_key(out, "trackCount");
  write_u64(out, p.trackCount);
  write_key(out, "createdAt");
  write_string(out, p.createdAt);
  out += '}';
}

std::string playlist_to_json(const Playlist& playlist) {
  return json::json_text(playlist, write_playlist_json);
}

std::string playlists_to_json(const std::vector<Playlist>& playlists) {
  return json::json_array_text(playlists, write_playlist_json);
}

tl::expected<Playlist, std::string> insert_playlist(Database& db, std::string_view name,
                                                    std::string_view description) {
  auto conn = db.lock();
  Playlist p;
  p.id = new_uuid_v4();
  p.name = name;
  p.description = description;
  p.createdAt = now_utc_rfc3339();
  // The cover starts as an empty text, which is the value that add_track_to_playlist tests for
  // before it sets one.
  auto r = conn->execute(
      "INSERT INTO playlists (id, name, description, cover_url, created_at) VALUES (?1, ?2, ?3, '', ?4)",
      {sql::param(p.id), sql::param(p.name), sql::param(p.description), sql::param(p.createdAt)});
  if (!r) return tl::unexpected(r.error());
  return p;
}

tl::expected<void, std::string> add_track_to_playlist(Database& db, std::string_view playlist_id,
                                                      const Track& track) {
  // Runs before the lock is taken, because upsert_track locks the same non-recursive mutex. It
  // also makes sure the tracks row exists, without which the joins in this file would leave the
  // membership out.
  if (auto stored = db.upsert_track(track); !stored) return stored;
  auto conn = db.lock();
  auto next = conn->query("SELECT COALESCE(MAX(position), 0) + 1 FROM playlist_tracks WHERE playlist_id = ?1",
                          {text(playlist_id)}, [](sql::Statement& s) { return s.column_int(0); });
  // Appends after the highest position: 1, 2 and 5 give 6, and an empty playlist gives 1. A failed
  // lookup also falls back to 1 rather than refusing the track.
  std::int64_t position = next && !next->empty() && next->front() ? *next->front() : 1;
  // OR IGNORE turns a membership that collides with a uniqueness rule into a success that inserts
  // nothing, so the stored row keeps its position and date.
  auto inserted = conn->execute(
      "INSERT OR IGNORE INTO playlist_tracks (playlist_id, track_id, position, added_at) VALUES (?1, ?2, ?3, ?4)",
      {text(playlist_id), sql::param(track.id), sql::param(position), sql::param(now_utc_rfc3339())});
  if (!inserted) return tl::unexpected(inserted.error());
  // Also for a track that was a member already: a coverless playlist takes the first cover offered.
  if (!track.coverUrl.empty())
    if (auto r = conn->execute("UPDATE playlists SET cover_url = ?1 WHERE id = ?2 AND cover_url = ''",
                               {sql::param(track.coverUrl), text(playlist_id)});
        !r)
      warn_once("db", "playlist cover not set", r.error());
  return {};
}

tl::expected<std::vector<Playlist>, std::string> get_playlists(Database& db) {
  // Held to the end, so the covers are read from the same state as the rows, as far as users of
  // this connection go.
  auto conn = db.lock();
  auto rows = conn->query(
      "SELECT p.id, p.name, p.description, p.cover_url, p.created_at, "
      "(SELECT COUNT(*) FROM playlist_tracks pt WHERE pt.playlist_id = p.id) as cnt "
      "FROM playlists p "
      "ORDER BY p.created_at DESC",
      {}, playlist_from_row);
  if (!rows) return tl::unexpected(rows.error());
  std::vector<Playlist> playlists;
  playlists.reserve(rows->size());
  for (auto& row : *rows) {
    // The query can succeed while a single row is an error; one such row fails the whole list.
    if (!row) return tl::unexpected(row.error());
    playlists.push_back(std::move(*row));
  }
  // Prepared once for all playlists. If that fails, the list is still answered, just without
  // mosaics.
  if (auto query = conn->prepare(kMosaicQuery)) {
    for (Playlist& p : playlists) {
      p.mosaicCovers = mosaic_covers(*query, p.id);
      // Fills only the answered value: the stored cover stays empty, so a later add can still set
      // it.
      if (p.coverUrl.empty() && !p.mosaicCovers.empty()) p.coverUrl = p.mosaicCovers.front();
    }
  }
  return playlists;
}

constexpr const char* kPlaylistTracksQuery =
    "SELECT t.id, t.title, t.artist, t.album, t.duration_ms, t.cover_url, t.source, "
    "t.quality_tier, t.codec, t.sample_rate, t.bit_depth, t.bitrate_kbps, "
    "t.local_path, t.is_downloaded, t.is_liked "
    "FROM playlist_tracks pt "
    "JOIN tracks t ON t.id = pt.track_id "
    "WHERE pt.playlist_id = ?1 "
    "ORDER BY pt.position ASC";

tl::expected<std::vector<Track>, std::string> get_playlist_tracks(Database& db, std::string_view playlist_id) {
  auto conn = db.lock();
  return conn->query(kPlaylistTracksQuery, {text(playlist_id)}, [](sql::Statement& s) { return track_from_row(s.raw()); });
}

tl::expected<std::string, std::string> get_playlist_tracks_json(Database& db, std::string_view playlist_id,
                                                                std::optional<std::uint64_t> limit) {
  auto conn = db.lock();
  // The limit is ?2 because the shared query already uses ?1 for the playlist; the parameters must
  // keep that order.
  return query_tracks_json(*conn, std::string(kPlaylistTracksQuery) + " LIMIT ?2", {text(playlist_id), sql::limit_param(limit)});
}

tl::expected<void, std::string> rename_playlist(Database& db, std::string_view playlist_id, std::string_view name) {
  auto conn = db.lock();
  return as_void(conn->execute("UPDATE playlists SET name = ?1 WHERE id = ?2", {text(name), text(playlist_id)}));
}

tl::expected<void, std::string> delete_playlist(Database& db, std::string_view playlist_id) {
  auto conn = db.lock();
  // Memberships go first, and an error here returns before the playlist row is touched, so it
  // remains listed and the delete can be repeated. The tracks themselves stay in the library.
  if (auto r = conn->execute("DELETE FROM playlist_tracks WHERE playlist_id = ?1", {text(playlist_id)}); !r)
    return tl::unexpected(r.error());
  return as_void(conn->execute("DELETE FROM playlists WHERE id = ?1", {text(playlist_id)}));
}

tl::expected<void, std::string> remove_from_playlist(Database& db, std::string_view playlist_id,
                                                     std::string_view track_id) {
  auto conn = db.lock();
  // The remaining positions are not renumbered. Taking 2 out of 1, 2, 3 leaves 1 and 3, which
  // still sort correctly, and the next added track gets 4.
  return as_void(conn->execute("DELETE FROM playlist_tracks WHERE playlist_id = ?1 AND track_id = ?2",
                               {text(playlist_id), text(track_id)}));
}

}  // namespace morvanta
