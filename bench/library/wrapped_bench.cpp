// get_wrapped_stats over a year of 100,000 play-history rows against a bare SQLite count
// of the same rows (one COUNT and SUM over play_history for the year, on the raw library
// handle), both in each round of one run: wrapped_ms and bare_count_ms per round, and
// wrapped_vs_bare_count (2.0: the command takes twice as long as the bare count). The
// figures are kept as plays are written; a file from before that gets them from its rows
// on its first open: upgrade_ms is that open, beside the same bare count.

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "db/database.h"
#include "db/wrapped_stats.h"
#include "temp_dir.h"

using namespace morvanta;

namespace {

constexpr int kPlays = 100000;
constexpr int kYear = 2026;

// 3,000 tracks by 400 artists, every tier, every month and hour.
tl::expected<void, std::string> add_plays(Database& db) {
  auto conn = db.lock();
  if (auto r = conn->execute("BEGIN"); !r) return tl::unexpected(r.error());
  const char* tiers[] = {"HIGH", "LOSSLESS", "HI-RES"};
  for (int i = 0; i < kPlays; ++i) {
    int track = (i * 7919) % 3000;
    auto r = conn->execute(
        "INSERT INTO play_history (track_id, title, artist, album, cover_url, quality_tier, duration_ms, "
        "played_at, year, month, hour) VALUES (?1, ?2, ?3, 'Album', ?4, ?5, ?6, '', ?7, ?8, ?9)",
        {sql::param("t" + std::to_string(track)), sql::param("Title " + std::to_string(track)),
         sql::param("Artist " + std::to_string(track % 400)), sql::param("https://img/" + std::to_string(track)),
         sql::param(tiers[track % 3]), sql::param(std::int64_t{120000 + track * 10}), sql::param(std::int64_t{kYear}),
         sql::param(std::int64_t{i % 12 + 1}), sql::param(std::int64_t{(i / 12) % 24})});
    if (!r) return tl::unexpected(r.error());
  }
  return conn->execute("COMMIT").map([](std::int64_t) {});
}

// The anchor: the least any summary of the year's rows costs when it reads them.
bool bare_count(sqlite3* db) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT COUNT(*), SUM(duration_ms) FROM play_history WHERE year = ?1", -1, &stmt,
                         nullptr) != SQLITE_OK)
    return false;
  sqlite3_bind_int(stmt, 1, kYear);
  bool counted = sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_int64(stmt, 0) == kPlays;
  sqlite3_finalize(stmt);
  return counted;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void WrappedStatsOf100kPlays(benchmark::State& state) {
  test_support::TempDir dir;
  auto db = Database::open(dir.path() / "morvanta.db");
  if (!db) return state.SkipWithError(db.error().c_str());
  if (auto added = add_plays(**db); !added) return state.SkipWithError(added.error().c_str());
  double wrapped = 0, bare = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    auto stats = get_wrapped_stats(**db, kYear);
    if (!stats) return state.SkipWithError(stats.error().c_str());
    auto text = wrapped_stats_to_json(*stats);
    benchmark::DoNotOptimize(text);
    wrapped += seconds_since(start);

    start = std::chrono::steady_clock::now();
    if (!bare_count((*db)->lock()->raw())) return state.SkipWithError("the bare count missed rows");
    bare += seconds_since(start);
  }
  const double rounds = static_cast<double>(state.iterations());
  state.counters["wrapped_ms"] = wrapped * 1e3 / rounds;
  state.counters["bare_count_ms"] = bare * 1e3 / rounds;
  state.counters["wrapped_vs_bare_count"] = wrapped / bare;
}
BENCHMARK(WrappedStatsOf100kPlays)->Unit(benchmark::kMillisecond);

// The layout before the figures were kept.
tl::expected<void, std::string> undo_kept_figures(Database& db) {
  auto conn = db.lock();
  for (const char* undo : {"DROP TRIGGER play_history_counts_for_wrapped", "DROP TABLE wrapped_track_plays",
                           "DROP TABLE wrapped_artist_plays", "DROP TABLE wrapped_hour_plays", "PRAGMA user_version = 2"})
    if (auto r = conn->execute(undo); !r) return tl::unexpected(r.error());
  return {};
}

void UpgradeOf100kPlays(benchmark::State& state) {
  test_support::TempDir dir;
  const auto older = dir.path() / "older.db";
  {
    auto db = Database::open(older);
    if (!db) return state.SkipWithError(db.error().c_str());
    auto made = add_plays(**db).and_then([&] { return undo_kept_figures(**db); });
    if (!made) return state.SkipWithError(made.error().c_str());
  }
  double upgrade = 0, bare = 0;
  int round = 0;
  for (auto _ : state) {
    const auto file = dir.path() / ("upgraded" + std::to_string(round++) + ".db");
    std::filesystem::copy_file(older, file);
    auto start = std::chrono::steady_clock::now();
    auto db = Database::open(file);
    if (!db) return state.SkipWithError(db.error().c_str());
    upgrade += seconds_since(start);

    start = std::chrono::steady_clock::now();
    if (!bare_count((*db)->lock()->raw())) return state.SkipWithError("the bare count missed rows");
    bare += seconds_since(start);
  }
  const double rounds = static_cast<double>(state.iterations());
  state.counters["upgrade_ms"] = upgrade * 1e3 / rounds;
  state.counters["bare_count_ms"] = bare * 1e3 / rounds;
  state.counters["upgrade_vs_bare_count"] = upgrade / bare;
}
BENCHMARK(UpgradeOf100kPlays)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
