// A 10,000-row CSV import end to end (tracks read, playlist and rows stored, answer
// written), beside bare SQLite inserts of the same rows one statement at a time.

#include <benchmark/benchmark.h>

#include <string>

#include "db/database.h"
#include "spotify_import/csv_import.h"
#include "temp_dir.h"

using namespace morvanta;

namespace {

// Times the whole CSV import and a plain insert loop over the same number of rows, so the two
// rates can be compared. Each round of either benchmark opens a new database in its own temporary
// directory, with the timer stopped during setup and teardown. Both report kRows items per round,
// which makes their rows per second comparable.
constexpr int kRows = 10000;

// Row 7 reads: spotify:track:7,"Song 7, Part ""0""",Artist 7,Album 7,Artist 7,180007,false. The
// quoted title holds a comma and doubled quotes, so the reader has to unquote and not just split
// at commas. The header ends in a bare newline, the rows in CR LF.
std::string csv_export(int rows) {
  std::string text = "Track URI,Track Name,Artist Name(s),Album Name,Album Artist Name(s),Duration (ms),Explicit\n";
  for (int i = 0; i < rows; ++i) {
    std::string n = std::to_string(i);
    text += "spotify:track:" + n + ",\"Song " + n + ", Part \"\"" + std::to_string(i % 7) + "\"\"\",Artist " +
            std::to_string(i % 800) + ",Album " + std::to_string(i % 1200) + ",Artist " + std::to_string(i % 800) +
            "," + std::to_string(180000 + i % 90000) + ",false\r\n";
  }
  return text;
}

void CsvImport10kRows(benchmark::State& state) {
  const std::string text = csv_export(kRows);
  for (auto _ : state) {
    state.PauseTiming();
    {
      test_support::TempDir dir;
      auto db = Database::open(dir.path() / "morvanta.db");
      if (!db) return state.SkipWithError(db.error().c_str());
      state.ResumeTiming();
      auto imported = spotify_import::import_spotify_csv(**db, text, "Benchmark");
      if (!imported) return state.SkipWithError(imported.error().c_str());
      std::string answer = spotify_import::playlist_import_to_json(*imported);
      benchmark::DoNotOptimize(answer.data());
      // Stopped before the block ends, so closing the database and deleting the directory are not
      // counted. The timer runs again after the block, as the next round begins by pausing it.
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
  state.SetLabel("rows");
}
BENCHMARK(CsvImport10kRows)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor for one-statement-at-a-time storage: the same two inserts per row
// (the track, its membership) on the same schema and settings, without the import.
void BareSqliteInserts10kRows(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    {
      test_support::TempDir dir;
      auto db = Database::open(dir.path() / "morvanta.db");
      if (!db) return state.SkipWithError(db.error().c_str());
      state.ResumeTiming();
      // Declared after db, so the lock is released before the database handle goes.
      auto conn = (*db)->lock();
      // There is no BEGIN here, so SQLite commits each insert by itself: 20,000 transactions a
      // round.
      for (int i = 0; i < kRows; ++i) {
        std::string id = "sp_csv_" + std::to_string(i);
        auto track = conn->execute(
            "INSERT INTO tracks (id, title, artist, album, duration_ms, cover_url, source, quality_tier, codec, "
            "sample_rate, bitrate_kbps, is_downloaded, is_liked, added_at) VALUES (?1, ?2, 'Artist', 'Album', "
            "200000, '', 'ytmusic', 'HIGH', 'OPUS', 48000, 256, 0, 0, '2026-01-01T00:00:00Z')",
            {sql::param(id), sql::param("Song " + std::to_string(i))});
        if (!track) return state.SkipWithError(track.error().c_str());
        auto member = conn->execute(
            "INSERT INTO playlist_tracks (playlist_id, track_id, position, added_at) VALUES ('p', ?1, ?2, '')",
            {sql::param(id), sql::param(std::int64_t{i + 1})});
        if (!member) return state.SkipWithError(member.error().c_str());
      }
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  // Two inserts count as one item, since an item is a CSV row.
  state.SetItemsProcessed(state.iterations() * kRows);
  state.SetLabel("rows");
}
BENCHMARK(BareSqliteInserts10kRows)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
