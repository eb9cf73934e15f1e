/*
 * Inserts a track or merges it into the row with the same id, through one prepared statement that
 * is used again for each track. prepare compiles it; run binds a track, steps once and resets. The
 * statement belongs to the connection, which must outlive the TrackUpsert.
 */
#include "db/track_upsert.h"

#include "common/time.h"

namespace morvanta {

tl::expected<TrackUpsert, std::string> TrackUpsert::prepare(sql::Connection& connection) {
  // excluded is the incoming row. An empty cover, a zero duration or a NULL in a COALESCE column
  // keeps what is stored, and MAX lets a flag rise but not fall: stored 1 with incoming 0 stays 1.
  // source and added_at are not in the update, so they keep their first values.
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
  // The texts are read in place: the track outlives the step, and a cover can be a large text.
  auto bound = statement_.bind_all(
      {sql::param_in_place(t.id), sql::param_in_place(t.title), sql::param_in_place(t.artist),
       sql::param_in_place(t.album), sql::param(static_cast<std::int64_t>(t.durationMs)),
       sql::param_in_place(t.coverUrl), sql::param_in_place(t.source), sql::param_in_place(t.qualityTier),
       sql::param_in_place(t.codec), sql::param(t.sampleRate), sql::param(t.bitDepth), sql::param(t.bitrateKbps),
       sql::param_in_place(t.localPath), sql::param(t.isDownloaded), sql::param(t.isLiked),
       sql::param_in_place(now)});
  // and_then skips the step when binding failed. The reset runs either way, so the statement is
  // ready for the next track; stepped already holds the outcome.
  auto stepped = bound.and_then([&] { return statement_.step(); });
  statement_.reset();
  if (!stepped) return tl::unexpected(stepped.error());
  return {};
}

}  // namespace morvanta
