#include <gtest/gtest.h>

#include <regex>
#include <vector>

#include "db/database.h"
#include "fixture_text.h"
#include "temp_dir.h"
#include "test_tracks.h"

using namespace morvanta;
using morvanta::test_support::read_file;
using morvanta::test_support::TempDir;

namespace {

std::shared_ptr<Database> open_db(const TempDir& dir) {
  auto db = Database::open(dir.path() / "nested" / "deeper" / "morvanta.db");
  EXPECT_TRUE(db) << db.error();
  return *db;
}

std::string text_column(Database& db, const std::string& sql) {
  auto conn = db.lock();
  auto rows = conn->query(sql, {}, [](sql::Statement& s) { return s.column_text(0).value_or("<null>"); });
  return rows && !rows->empty() ? rows->front() : "<none>";
}

}  // namespace

TEST(DatabaseOpen, CreatesFoldersAndTheTables) {
  TempDir dir;
  auto db = open_db(dir);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "nested" / "deeper" / "morvanta.db"));
  EXPECT_EQ(text_column(*db, "SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master "
                             "WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name)"),
            "play_history,playlist_tracks,playlists,tracks,user_profiles,wrapped_artist_plays,wrapped_hour_plays,"
            "wrapped_track_plays");
  EXPECT_EQ(text_column(*db, "PRAGMA journal_mode"), "wal");
}

TEST(DatabaseOpen, ANewFileHasLargePagesAndAnExistingOneKeepsItsOwn) {
  TempDir dir;
  EXPECT_EQ(text_column(*open_db(dir), "SELECT CAST(page_size AS TEXT) FROM pragma_page_size"), "16384");
  const auto file = dir.path() / "older.db";
  {
    auto conn = sql::Connection::open(file.string());
    ASSERT_TRUE(conn->execute("PRAGMA page_size = 4096"));
    ASSERT_TRUE(conn->execute("CREATE TABLE kept (x)"));
  }
  auto db = Database::open(file);
  ASSERT_TRUE(db) << db.error();
  EXPECT_EQ(text_column(**db, "SELECT CAST(page_size AS TEXT) FROM pragma_page_size"), "4096");
  ASSERT_TRUE((*db)->upsert_track(test_support::service_track("stored")));
  EXPECT_TRUE((*db)->get_track_by_id("stored").value().has_value());
}

TEST(DatabaseOpen, FailsWhenAFolderStandsWhereTheFileGoes) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "morvanta.db");
  auto db = Database::open(dir.path() / "morvanta.db");
  ASSERT_FALSE(db);
  EXPECT_FALSE(db.error().empty());
}

TEST(DatabaseSchema, ANewFileGetsTheCurrentVersion) {
  TempDir dir;
  auto db = open_db(dir);
  EXPECT_EQ(text_column(*db, "SELECT CAST(user_version AS TEXT) FROM pragma_user_version"), "4");
}

TEST(DatabaseSchema, AFileFromBeforeVersionsIsStampedAndKeepsItsRows) {
  TempDir dir;
  const auto file = dir.path() / "nested" / "deeper" / "morvanta.db";
  {
    auto db = open_db(dir);
    ASSERT_TRUE(db->upsert_track(test_support::service_track("kept")));
    ASSERT_TRUE(db->lock()->execute("PRAGMA user_version = 0"));
  }
  auto db = Database::open(file);
  ASSERT_TRUE(db) << db.error();
  EXPECT_EQ(text_column(**db, "SELECT CAST(user_version AS TEXT) FROM pragma_user_version"), "4");
  EXPECT_TRUE((*db)->get_track_by_id("kept").value().has_value());
  EXPECT_EQ(text_column(**db, "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'playlist_tracks' "
                              "AND name NOT LIKE 'sqlite_%'"),
            "playlist_tracks_by_position");
  EXPECT_EQ(text_column(**db, "SELECT group_concat(name, ' ') FROM (SELECT name FROM sqlite_master WHERE type = "
                              "'index' AND tbl_name = 'tracks' AND name NOT LIKE 'sqlite_%' ORDER BY name)"),
            "liked_tracks_by_added_at offline_tracks_by_added_at");
}

// Files no step can bring up to date: opening fails with a clear error and leaves them as they were.
TEST(DatabaseSchema, AFileItCannotBringUpToDateIsLeftUntouched) {
  const struct {
    const char* name;
    std::vector<const char*> setup;
    const char* error;
  } cases[] = {
      {"older layout",
       {"CREATE TABLE tracks (id TEXT PRIMARY KEY, title TEXT NOT NULL)", "INSERT INTO tracks VALUES ('a', 'A')"},
       "The library database has a layout this version cannot bring up to date (table tracks has no column artist); "
       "the file was left as it was"},
      {"newer version",
       {"CREATE TABLE later (x)", "PRAGMA user_version = 7"},
       "The library database was written by a newer version of Morvanta (layout version 7, this one knows up to 4); "
       "the file was left as it was"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto file = dir.path() / "morvanta.db";
    {
      auto conn = sql::Connection::open(file.string());
      for (const char* statement : c.setup) ASSERT_TRUE(conn->execute(statement));
    }
    const std::string before = read_file(file);
    auto db = Database::open(file);
    ASSERT_FALSE(db);
    EXPECT_EQ(db.error(), c.error);
    EXPECT_EQ(read_file(file), before);
    EXPECT_FALSE(std::filesystem::exists(file.string() + "-wal"));
  }
}

TEST(DatabaseExecute, ReportsItsOwnConditions) {
  TempDir dir;
  auto db = open_db(dir);
  auto conn = db->lock();
  EXPECT_EQ(conn->execute("UPDATE tracks SET title = ?1 WHERE id = ?2", {sql::param("x")}).error(),
            "Wrong number of parameters passed to query. Got 1, needed 2");
  EXPECT_EQ(conn->execute("SELECT 1").error(), "Execute returned results - did you mean to call query?");
  EXPECT_EQ(conn->execute("SELEC nothing").error(), "near \"SELEC\": syntax error");
  EXPECT_EQ(*conn->execute("UPDATE tracks SET title = 'x'"), 0);
}

TEST(DatabaseTracks, GetTrackByIdAnswersNothingForAnUnknownId) {
  TempDir dir;
  auto db = open_db(dir);
  auto none = db->get_track_by_id("missing");
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->has_value());
  Track t = test_support::local_track("local_abc");
  ASSERT_TRUE(db->upsert_track(t));
  auto found = db->get_track_by_id("local_abc");
  ASSERT_TRUE(found && found->has_value());
  EXPECT_EQ(**found, t);
}

TEST(DatabaseTracks, UpsertNeverLosesWhatIsKnown) {
  TempDir dir;
  auto db = open_db(dir);
  Track stored = test_support::local_track("t1", "HI-RES");
  stored.isLiked = true;
  ASSERT_TRUE(db->upsert_track(stored));
  std::string added_at = text_column(*db, "SELECT added_at FROM tracks WHERE id = 't1'");

  Track incoming;
  incoming.id = "t1";
  incoming.title = "New title";
  incoming.artist = "New artist";
  incoming.album = "New album";
  incoming.durationMs = 0;
  incoming.coverUrl = "";
  incoming.source = "ytmusic";
  incoming.qualityTier = "HIGH";
  incoming.codec = "M4A";
  incoming.bitrateKbps = 140;
  ASSERT_TRUE(db->upsert_track(incoming));

  Track after = **db->get_track_by_id("t1");
  // Replaced by the new value.
  EXPECT_EQ(after.title, "New title");
  EXPECT_EQ(after.artist, "New artist");
  EXPECT_EQ(after.album, "New album");
  EXPECT_EQ(after.qualityTier, "HIGH");
  EXPECT_EQ(after.codec, "M4A");
  // Replaced only by present or non-empty values.
  EXPECT_EQ(after.durationMs, stored.durationMs);
  EXPECT_EQ(after.coverUrl, stored.coverUrl);
  EXPECT_EQ(after.sampleRate, stored.sampleRate);
  EXPECT_EQ(after.bitDepth, stored.bitDepth);
  EXPECT_EQ(after.bitrateKbps, std::optional<std::uint32_t>(140));
  EXPECT_EQ(after.localPath, stored.localPath);
  // Flags only rise; source and added_at stay.
  EXPECT_TRUE(after.isDownloaded);
  EXPECT_TRUE(after.isLiked);
  EXPECT_EQ(after.source, "local");
  EXPECT_EQ(text_column(*db, "SELECT added_at FROM tracks WHERE id = 't1'"), added_at);
}

TEST(DatabaseTracks, AddedAtIsAnRfc3339UtcText) {
  TempDir dir;
  auto db = open_db(dir);
  ASSERT_TRUE(db->upsert_track(test_support::service_track()));
  std::string added_at = text_column(*db, "SELECT added_at FROM tracks");
  EXPECT_TRUE(std::regex_match(added_at, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{3}|\.\d{6}|\.\d{9})?\+00:00)")))
      << added_at;
}
