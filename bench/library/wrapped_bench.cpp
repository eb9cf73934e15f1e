// get_wrapped_stats over a year of 100,000 play-history rows.

#include <benchmark/benchmark.h>

#include <string>

#include "db/database.h"
#include "db/wrapped_stats.h"
#include "temp_dir.h"

using namespace morvanta;

namespace {

void WrappedStatsOf100kPlays(benchmark::State& state) {
  test_support::TempDir dir;
  auto db = Database::open(dir.path() / "morvanta.db");
  if (!db) return state.SkipWithError(db.error().c_str());
  {
    auto conn = (*db)->lock();
    (void)conn->execute("BEGIN");
    const char* tiers[] = {"HIGH", "LOSSLESS", "HI-RES"};
    for (int i = 0; i < 100000; ++i) {
      int track = (i * 7919) % 3000;
      auto r = conn->execute(
          "INSERT INTO play_history (track_id, title, artist, album, cover_url, quality_tier, duration_ms, "
          "played_at, year, month, hour) VALUES (?1, ?2, ?3, 'Album', ?4, ?5, ?6, '', 2026, ?7, ?8)",
          {sql::param("t" + std::to_string(track)), sql::param("Title " + std::to_string(track)),
           sql::param("Artist " + std::to_string(track % 400)),
           sql::param("https://img/" + std::to_string(track)), sql::param(tiers[track % 3]),
           sql::param(std::int64_t{120000 + track * 10}), sql::param(std::int64_t{i % 12 + 1}),
           sql::param(std::int64_t{(i / 12) % 24})});
      if (!r) return state.SkipWithError(r.error().c_str());
    }
    (void)conn->execute("COMMIT");
  }
  for (auto _ : state) {
    auto stats = get_wrapped_stats(**db, 2026);
    if (!stats) return state.SkipWithError(stats.error().c_str());
    auto text = wrapped_stats_to_json(*stats);
    benchmark::DoNotOptimize(text);
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(WrappedStatsOf100kPlays)->Unit(benchmark::kMillisecond);

}  // namespace
