// Writes a library of N liked tracks, a playlist holding all of them and one playable local
// track (listed first) straight into a fresh database, for the page benchmark.
//   make_library DATABASE COUNT AUDIO_FILE

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"
#include "db/playlists.h"

namespace {

using namespace morvanta;

// Opens the database, creates the playlist, then runs three SQL texts in one transaction on a
// locked connection. The liked tracks are generated inside SQLite by a recursive query, so COUNT
// is the only value passed for them. A failing step prints its name and error through fail and
// ends the program with 1; a wrong number of arguments ends it with 2.
int fail(std::string_view what, const std::string& error) {
  std::fprintf(stderr, "make_library: %.*s: %s\n", static_cast<int>(what.size()), what.data(), error.c_str());
  return 1;
}

// Titles, artists and albums vary like a real library's; every track is liked and none is local,
// so only Liked Songs and the playlist hold them all.
constexpr std::string_view kInsertTracks = R"(
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?1)
INSERT INTO tracks (id, title, artist, album, duration_ms, cover_url, source, quality_tier, codec,
                    sample_rate, bit_depth, bitrate_kbps, local_path, is_downloaded, is_liked, added_at)
SELECT printf('bench%06d', i),
       printf('Track %d %s', i, substr('Aurora Basalt Cobalt Dynamo Embers Fjords Harbor', 1 + (i % 7) * 7, 6)),
       printf('Artist %d', i % 2500), printf('Album %d', i % 9000), 90000 + (i * 7919) % 300000, '',
       'ytmusic', 'HIGH', 'AAC', NULL, NULL, 256, NULL, 0, 1,
       printf('2025-01-01T00:00:00.%06dZ', ?1 - i)
FROM n)";

// ?1 is the audio path and ?2 the duration. Its added_at lies in 2026, after the 2025 times of the
// generated tracks, which puts it first in a newest-first list.
constexpr std::string_view kInsertPlayable = R"(
INSERT INTO tracks (id, title, artist, album, duration_ms, cover_url, source, quality_tier, codec,
                    sample_rate, bit_depth, bitrate_kbps, local_path, is_downloaded, is_liked, added_at)
VALUES ('bench_play', 'Bench Sine', 'Bench Ensemble', 'Generated', ?2, '', 'local', 'LOSSLESS', 'flac',
        44100, 16, NULL, ?1, 1, 1, '2026-01-01T00:00:00Z'))";

// Positions start at 1 and follow the id as text. The six-digit padding keeps that equal to number
// order for up to 1,000,000 tracks.
constexpr std::string_view kFillPlaylist = R"(
INSERT INTO playlist_tracks (playlist_id, track_id, position, added_at)
SELECT ?1, id, ROW_NUMBER() OVER (ORDER BY id), '2026-01-01T00:00:00Z' FROM tracks WHERE id != 'bench_play')";

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: make_library DATABASE COUNT AUDIO_FILE DURATION_MS\n");
    return 2;
  }
  std::int64_t count = 0;
  std::int64_t duration_ms = 0;
  const std::string_view count_text(argv[2]);
  const std::string_view duration_text(argv[4]);
  if (std::from_chars(count_text.data(), count_text.data() + count_text.size(), count).ec != std::errc{} || count < 1 ||
      std::from_chars(duration_text.data(), duration_text.data() + duration_text.size(), duration_ms).ec != std::errc{})
    return fail("arguments", "COUNT and DURATION_MS must be positive whole numbers");

  auto db = Database::open(argv[1]);
  if (!db) return fail("open", db.error());
  // Runs before the lock below is taken, and its id is needed to fill the playlist.
  auto playlist = insert_playlist(**db, "Everything", "");
  if (!playlist) return fail("playlist", playlist.error());

  auto conn = (*db)->lock();
  const auto run = [&](std::string_view sql, std::vector<sql::Param> params) { return conn->execute(sql, params); };
  // An early return before COMMIT leaves the transaction open, and SQLite rolls it back when the
  // connection closes.
  if (auto r = run("BEGIN", {}); !r) return fail("begin", r.error());
  // With COUNT 3 the ids run from bench000000 to bench000002 and the added_at fractions from
  // 000003 down to 000001, so the lowest id is the newest.
  if (auto r = run(kInsertTracks, {sql::param(count)}); !r) return fail("tracks", r.error());
  if (auto r = run(kInsertPlayable, {sql::param(argv[3]), sql::param(duration_ms)}); !r) return fail("playable track", r.error());
  // Must follow the track inserts, as it selects its rows from tracks.
  if (auto r = run(kFillPlaylist, {sql::param(playlist->id)}); !r) return fail("playlist tracks", r.error());
  if (auto r = run("COMMIT", {}); !r) return fail("commit", r.error());
  return 0;
}
