/*
 * Records a play in two steps, either of which can fail: the track's own row first, then a history
 * row that copies the track's fields as they were at that play.
 */
#include "audio_engine/play_history.h"

#include "common/time.h"

namespace morvanta {

tl::expected<void, std::string> record_play(Database& db, const Track& track,
                                            std::chrono::system_clock::time_point playedAt) {
  if (auto stored = db.upsert_track(track); !stored) return stored;
  const DateTime local = local_date_time(playedAt);
  // Only the history row gets the substitute: a durationMs of 0 is written as 180000 here, while
  // the upsert above was handed the 0 unchanged.
  const std::uint64_t duration = track.durationMs == 0 ? kUnknownDurationMs : track.durationMs;
  auto connection = db.lock();
  // The time text, year, month and hour come from the same local value, so they agree.
  auto inserted = connection->execute(
      "INSERT INTO play_history (\n"
      "    track_id, title, artist, album, cover_url, quality_tier,\n"
      "    duration_ms, played_at, year, month, hour\n"
      ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)",
      {sql::param(track.id), sql::param(track.title), sql::param(track.artist), sql::param(track.album),
       sql::param(track.coverUrl), sql::param(track.qualityTier), sql::param(static_cast<std::int64_t>(duration)),
       sql::param(format_rfc3339(local)), sql::param(std::int64_t{local.year}), sql::param(std::int64_t{local.month}),
       sql::param(std::int64_t{local.hour})});
  if (!inserted) return tl::unexpected(std::move(inserted.error()));
  return {};
}

}  // namespace morvanta
