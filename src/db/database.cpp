#include "db/database.h"

#include <system_error>

#include <sqlite3.h>

#include "common/time.h"
#include "common/utf8_text.h"
#include "db/schema.h"

namespace morvanta {

tl::expected<std::shared_ptr<Database>, std::string> Database::open(const std::filesystem::path& path) {
  if (path.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) return tl::unexpected(ec.message());
  }
  const std::string& text = path.native();
  if (!is_valid_utf8(text)) return tl::unexpected("Invalid path: " + text);
  auto connection = sql::Connection::open(text);
  if (!connection) return tl::unexpected(connection.error());
  auto db = std::make_shared<Database>(std::move(*connection));
  auto conn = db->lock();
  sqlite3_busy_timeout(conn->raw(), 5000);
  // Before the journal mode, which would rewrite the header of a file that cannot be brought up to date.
  if (auto r = bring_schema_up_to_date(*conn); !r) return tl::unexpected(r.error());
  // WAL with synchronous=NORMAL: crash-safe and far faster for one-statement writes.
  {
    auto stmt = conn->prepare("PRAGMA journal_mode = WAL");
    if (!stmt) return tl::unexpected(stmt.error());
    if (auto s = stmt->step(); !s) return tl::unexpected(s.error());
  }
  if (auto r = conn->execute("PRAGMA synchronous = NORMAL"); !r) return tl::unexpected(r.error());
  return db;
}

tl::expected<std::optional<Track>, std::string> Database::get_track_by_id(std::string_view id) {
  auto conn = lock();
  auto rows = conn->query(std::string("SELECT ") + kTrackColumns + " FROM tracks WHERE id = ?1",
                          {sql::param(std::string(id))}, [](sql::Statement& s) { return track_from_row(s.raw()); });
  if (!rows) return tl::unexpected(rows.error());
  if (rows->empty()) return std::optional<Track>{};
  return std::optional<Track>{std::move(rows->front())};
}

tl::expected<void, std::string> Database::upsert_track(const Track& track) {
  auto conn = lock();
  return TrackUpsert::prepare(*conn).and_then([&](TrackUpsert upsert) { return upsert.run(track); });
}

tl::expected<TrackUpsert, std::string> TrackUpsert::prepare(sql::Connection& connection) {
  auto statement = connection.prepare(
      "INSERT INTO tracks ("
      "id, title, artist, album, duration_ms, cover_url, source, "
      "quality_tier, codec, sample_rate, bit_depth, bitrate_kbps, "
      "local_path, is_downloaded, is_liked, added_at"
      ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16) "
      "ON CONFLICT(id) DO UPDATE SET "
      "title = excluded.title, "
      "artist = excluded.artist, "
      "album = excluded.album, "
      "duration_ms = CASE WHEN excluded.duration_ms > 0 THEN excluded.duration_ms ELSE tracks.duration_ms END, "
      "cover_url = CASE WHEN excluded.cover_url != '' THEN excluded.cover_url ELSE tracks.cover_url END, "
      "quality_tier = excluded.quality_tier, "
      "codec = excluded.codec, "
      "sample_rate = COALESCE(excluded.sample_rate, tracks.sample_rate), "
      "bit_depth = COALESCE(excluded.bit_depth, tracks.bit_depth), "
      "bitrate_kbps = COALESCE(excluded.bitrate_kbps, tracks.bitrate_kbps), "
      "local_path = COALESCE(excluded.local_path, tracks.local_path), "
      "is_downloaded = MAX(tracks.is_downloaded, excluded.is_downloaded), "
      "is_liked = MAX(tracks.is_liked, excluded.is_liked)");
  if (!statement) return tl::unexpected(statement.error());
  return TrackUpsert(std::move(*statement));
}

tl::expected<void, std::string> TrackUpsert::run(const Track& t) {
  std::string now = now_utc_rfc3339();
  auto bound = statement_.bind_all(
      {sql::param(t.id), sql::param(t.title), sql::param(t.artist), sql::param(t.album),
       sql::param(static_cast<std::int64_t>(t.durationMs)), sql::param(t.coverUrl), sql::param(t.source),
       sql::param(t.qualityTier), sql::param(t.codec), sql::param(t.sampleRate), sql::param(t.bitDepth),
       sql::param(t.bitrateKbps), sql::param(t.localPath), sql::param(t.isDownloaded), sql::param(t.isLiked),
       sql::param(now)});
  auto stepped = bound.and_then([&] { return statement_.step(); });
  statement_.reset();
  if (!stepped) return tl::unexpected(stepped.error());
  return {};
}

}  // namespace morvanta
