#include "db/schema.h"
#include "common/warning_log.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace morvanta {

namespace {

// A file without a version is a new one, or one written before the layout had a version:
// the first step creates what is missing and keeps the tables that are there.
constexpr const char* kFirstLayout[] = {
    R"(CREATE TABLE IF NOT EXISTS tracks (
    id TEXT PRIMARY KEY,
    title TEXT NOT NULL,
    artist TEXT NOT NULL,
    album TEXT NOT NULL,
    duration_ms INTEGER NOT NULL,
    cover_url TEXT NOT NULL,
    source TEXT NOT NULL,
    quality_tier TEXT NOT NULL,
    codec TEXT NOT NULL,
    sample_rate INTEGER,
    bit_depth INTEGER,
    bitrate_kbps INTEGER,
    local_path TEXT,
    is_downloaded INTEGER NOT NULL DEFAULT 0,
    is_liked INTEGER NOT NULL DEFAULT 0,
    added_at TEXT NOT NULL
))",
    R"(CREATE TABLE IF NOT EXISTS playlists (
    id TEXT PRIMARY KEY,
    name TEXT NOT NULL,
    description TEXT NOT NULL DEFAULT '',
    cover_url TEXT NOT NULL DEFAULT '',
    created_at TEXT NOT NULL
))",
    R"(CREATE TABLE IF NOT EXISTS playlist_tracks (
    playlist_id TEXT NOT NULL,
    track_id TEXT NOT NULL,
    position INTEGER NOT NULL,
    added_at TEXT NOT NULL,
    PRIMARY KEY (playlist_id, track_id)
))",
    R"(CREATE TABLE IF NOT EXISTS play_history (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    track_id TEXT NOT NULL,
    title TEXT NOT NULL,
    artist TEXT NOT NULL,
    album TEXT NOT NULL,
    cover_url TEXT NOT NULL,
    quality_tier TEXT NOT NULL,
    duration_ms INTEGER NOT NULL,
    played_at TEXT NOT NULL,
    year INTEGER NOT NULL,
    month INTEGER NOT NULL,
    hour INTEGER NOT NULL
))",
    R"(CREATE TABLE IF NOT EXISTS user_profiles (
    id TEXT PRIMARY KEY,
    name TEXT NOT NULL,
    email TEXT NOT NULL DEFAULT '',
    avatar_color TEXT NOT NULL DEFAULT '#1db954',
    is_active INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL
))",
};

// A playlist's next position and its tracks in order, found without reading all its rows.
constexpr const char* kPlaylistPositionIndex[] = {
    "CREATE INDEX IF NOT EXISTS playlist_tracks_by_position ON playlist_tracks (playlist_id, position)",
};

// Wrapped's figures kept as plays are written, so a year's summary reads a few thousand
// rows instead of every play. Per year: each track (its first play's title, artist and
// cover, as a group of plays shows them), each artist text, and each month and hour.
// Derived from the rows alone, so the step builds them anew whatever a file holds.
constexpr const char* kWrappedSummary[] = {
    "DROP TRIGGER IF EXISTS play_history_counts_for_wrapped",
    "DROP TABLE IF EXISTS wrapped_track_plays",
    "DROP TABLE IF EXISTS wrapped_artist_plays",
    "DROP TABLE IF EXISTS wrapped_hour_plays",
    R"(CREATE TABLE wrapped_track_plays (
    year INTEGER NOT NULL,
    track_id TEXT NOT NULL,
    plays INTEGER NOT NULL,
    duration_ms INTEGER NOT NULL,
    first_play INTEGER NOT NULL,
    title TEXT NOT NULL,
    artist TEXT NOT NULL,
    cover_url TEXT NOT NULL,
    PRIMARY KEY (year, track_id)
))",
    R"(CREATE TABLE wrapped_artist_plays (
    year INTEGER NOT NULL,
    artist TEXT NOT NULL,
    plays INTEGER NOT NULL,
    duration_ms INTEGER NOT NULL,
    first_play INTEGER NOT NULL,
    cover_url TEXT NOT NULL,
    PRIMARY KEY (year, artist)
))",
    R"(CREATE TABLE wrapped_hour_plays (
    year INTEGER NOT NULL,
    month INTEGER NOT NULL,
    hour INTEGER NOT NULL,
    plays INTEGER NOT NULL,
    lossless_plays INTEGER NOT NULL,
    duration_ms INTEGER NOT NULL,
    PRIMARY KEY (year, month, hour)
))",
    // The plays already in the file. With MIN(id) the only aggregate of its kind, the bare
    // columns come from the row that holds it: the track's first play.
    R"(INSERT INTO wrapped_track_plays (year, track_id, plays, duration_ms, first_play, title, artist, cover_url)
SELECT year, track_id, COUNT(*), SUM(duration_ms), MIN(id), title, artist, cover_url
FROM play_history GROUP BY year, track_id)",
    R"(INSERT INTO wrapped_artist_plays (year, artist, plays, duration_ms, first_play, cover_url)
SELECT year, artist, COUNT(*), SUM(duration_ms), MIN(id), MAX(cover_url)
FROM play_history GROUP BY year, artist)",
    R"(INSERT INTO wrapped_hour_plays (year, month, hour, plays, lossless_plays, duration_ms)
SELECT year, month, hour, COUNT(*), SUM(quality_tier IN ('LOSSLESS', 'HI-RES')), SUM(duration_ms)
FROM play_history GROUP BY year, month, hour)",
    // Every later play, in the statement that writes it.
    R"(CREATE TRIGGER play_history_counts_for_wrapped AFTER INSERT ON play_history BEGIN
INSERT INTO wrapped_track_plays (year, track_id, plays, duration_ms, first_play, title, artist, cover_url)
VALUES (NEW.year, NEW.track_id, 1, NEW.duration_ms, NEW.id, NEW.title, NEW.artist, NEW.cover_url)
ON CONFLICT (year, track_id) DO UPDATE SET
    plays = plays + 1,
    duration_ms = duration_ms + excluded.duration_ms,
    first_play = MIN(first_play, excluded.first_play),
    title = CASE WHEN excluded.first_play < first_play THEN excluded.title ELSE title END,
    artist = CASE WHEN excluded.first_play < first_play THEN excluded.artist ELSE artist END,
    cover_url = CASE WHEN excluded.first_play < first_play THEN excluded.cover_url ELSE cover_url END;
INSERT INTO wrapped_artist_plays (year, artist, plays, duration_ms, first_play, cover_url)
VALUES (NEW.year, NEW.artist, 1, NEW.duration_ms, NEW.id, NEW.cover_url)
ON CONFLICT (year, artist) DO UPDATE SET
    plays = plays + 1,
    duration_ms = duration_ms + excluded.duration_ms,
    first_play = MIN(first_play, excluded.first_play),
    cover_url = MAX(cover_url, excluded.cover_url);
INSERT INTO wrapped_hour_plays (year, month, hour, plays, lossless_plays, duration_ms)
VALUES (NEW.year, NEW.month, NEW.hour, 1, NEW.quality_tier IN ('LOSSLESS', 'HI-RES'), NEW.duration_ms)
ON CONFLICT (year, month, hour) DO UPDATE SET
    plays = plays + 1,
    lossless_plays = lossless_plays + excluded.lossless_plays,
    duration_ms = duration_ms + excluded.duration_ms;
END)",
};

// Liked Songs and Downloaded Offline walk their own rows newest first: their first rows come
// without reading or sorting the whole table. The conditions are the list queries' own, word
// for word, so that SQLite takes the partial index for them; partial, so a scan of local
// files writes one index entry per track.
constexpr const char* kLibraryListIndexes[] = {
    "CREATE INDEX IF NOT EXISTS liked_tracks_by_added_at ON tracks (added_at) WHERE is_liked = 1",
    "CREATE INDEX IF NOT EXISTS offline_tracks_by_added_at ON tracks (added_at) "
    "WHERE is_downloaded = 1 OR source = 'local'",
};

struct MigrationStep {
  int version;  // the version the step brings the layout to
  std::span<const char* const> statements;
};

// In order; the last one's version is kSchemaVersion.
constexpr MigrationStep kSteps[] = {
    {1, kFirstLayout},
    {2, kPlaylistPositionIndex},
    {3, kWrappedSummary},
    {4, kLibraryListIndexes},
};
static_assert(std::size(kSteps) == kSchemaVersion);

tl::expected<int, std::string> user_version(sql::Connection& conn) {
  auto rows = conn.query("PRAGMA user_version", {}, [](sql::Statement& s) { return s.column_int(0).value_or(0); });
  if (!rows) return tl::unexpected(rows.error());
  return rows->empty() ? 0 : static_cast<int>(rows->front());
}

tl::expected<void, std::string> run_steps(sql::Connection& conn, int from_version) {
  for (const MigrationStep& step : kSteps) {
    if (step.version <= from_version) continue;
    for (const char* statement : step.statements)
      if (auto r = conn.execute(statement); !r) return tl::unexpected(r.error());
  }
  return {};
}

struct Table {
  std::string name;
  std::vector<std::string> columns;
};

tl::expected<std::vector<Table>, std::string> tables_of(sql::Connection& conn) {
  auto names = conn.query("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name",
                          {}, [](sql::Statement& s) { return s.column_text(0).value_or(""); });
  if (!names) return tl::unexpected(names.error());
  std::vector<Table> tables;
  for (std::string& name : *names) {
    auto columns = conn.query("SELECT name FROM pragma_table_info(?1)", {sql::param(name)},
                              [](sql::Statement& s) { return s.column_text(0).value_or(""); });
    if (!columns) return tl::unexpected(columns.error());
    tables.push_back({std::move(name), std::move(*columns)});
  }
  return tables;
}

// The tables and columns the steps make from nothing.
tl::expected<std::vector<Table>, std::string> current_layout() {
  auto reference = sql::Connection::open(":memory:");
  if (!reference) return tl::unexpected(reference.error());
  if (auto r = run_steps(*reference, 0); !r) return tl::unexpected(r.error());
  return tables_of(*reference);
}

constexpr const char* kCannotMigrate =
    "The library database has a layout this version cannot bring up to date ({}); the file was left as it was";

// Every table and column the system uses must be there; what else the file holds is kept.
tl::expected<void, std::string> check_layout(sql::Connection& conn) {
  auto wanted = current_layout();
  if (!wanted) return tl::unexpected(wanted.error());
  auto found = tables_of(conn);
  if (!found) return tl::unexpected(found.error());
  for (const Table& table : *wanted) {
    auto have = std::find_if(found->begin(), found->end(), [&](const Table& t) { return t.name == table.name; });
    if (have == found->end()) return tl::unexpected(fmt::format(kCannotMigrate, fmt::format("no table {}", table.name)));
    for (const std::string& column : table.columns)
      if (std::find(have->columns.begin(), have->columns.end(), column) == have->columns.end())
        return tl::unexpected(
            fmt::format(kCannotMigrate, fmt::format("table {} has no column {}", table.name, column)));
  }
  return {};
}

}  // namespace

tl::expected<void, std::string> bring_schema_up_to_date(sql::Connection& conn) {
  auto version = user_version(conn);
  if (!version) return tl::unexpected(version.error());
  if (*version > kSchemaVersion)
    return tl::unexpected(fmt::format(
        "The library database was written by a newer version of Morvanta (layout version {}, this one knows up to "
        "{}); the file was left as it was",
        *version, kSchemaVersion));
  if (*version == kSchemaVersion) return {};

  // One transaction: a step or check that fails leaves the file as it was.
  if (auto r = conn.execute("BEGIN IMMEDIATE"); !r) return tl::unexpected(r.error());
  auto migrated = run_steps(conn, *version)
                      .or_else([&](std::string step_error) -> tl::expected<void, std::string> {
                        // A step that fails on a table without its columns: the layout says why.
                        if (auto layout = check_layout(conn); !layout) return layout;
                        return tl::unexpected(std::move(step_error));
                      })
                      .and_then([&] { return check_layout(conn); })
                      .and_then([&] {
                        return conn.execute(fmt::format("PRAGMA user_version = {}", kSchemaVersion))
                            .map([](std::int64_t) {});
                      });
  auto roll_back = [&] {
    if (auto r = conn.execute("ROLLBACK"); !r) warn_once("db", "schema migration not rolled back", r.error());
  };
  if (!migrated) {
    roll_back();
    return tl::unexpected(migrated.error());
  }
  if (auto r = conn.execute("COMMIT"); !r) {
    roll_back();
    return tl::unexpected(r.error());
  }
  return {};
}

}  // namespace morvanta
