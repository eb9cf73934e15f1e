// A library file damaged on disk: the damage is found, nothing more is written into the
// file, a copy is kept beside it and every failure says so.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "db/damaged_copy.h"
#include "db/database.h"
#include "db/library_queries.h"
#include "db/playlists.h"
#include "fixture_text.h"
#include "temp_dir.h"
#include "test_tracks.h"

using namespace morvanta;
using morvanta::test_support::read_file;
using morvanta::test_support::TempDir;

namespace {

namespace fs = std::filesystem;

void write_bytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// A library of a few thousand tracks, with likes, a playlist and plays, closed cleanly
// (its log folded into it) as a program leaves it.
void make_library(const fs::path& file) {
  auto db = Database::open(file);
  ASSERT_TRUE(db) << db.error();
  auto conn = (*db)->lock();
  ASSERT_TRUE(conn->execute(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
      "INSERT INTO tracks (id, title, artist, album, duration_ms, cover_url, source, quality_tier, codec, "
      "is_liked, added_at) "
      "SELECT 'track-' || i, 'Title ' || i, 'Artist ' || (i % 97), 'Album ' || (i % 300), 1000 * i, "
      "'https://covers.example/' || i || '/' || hex(randomblob(300)), 'ytmusic', 'HIGH', 'OPUS', i % 5 = 0, "
      "'2026-01-01T00:00:00+00:00' FROM n"));
  ASSERT_TRUE(conn->execute(
      "INSERT INTO playlists (id, name, created_at) VALUES ('mix', 'Mix', '2026-01-01T00:00:00+00:00')"));
  ASSERT_TRUE(conn->execute(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
      "INSERT INTO play_history (track_id, title, artist, album, cover_url, quality_tier, duration_ms, played_at, "
      "year, month, hour) SELECT 'track-' || i, 'Title ' || i, 'Artist', 'Album', '', 'HIGH', 180000, '', 2026, "
      "i % 12 + 1, i % 24 FROM n"));
}

// 64 KiB of random bytes in the middle of the file.
void overwrite_middle(std::string& bytes, std::mt19937& random) {
  const std::size_t start = bytes.size() / 2;
  for (std::size_t i = start; i < start + 65536; ++i) bytes[i] = static_cast<char>(random());
}

// 200 bytes flipped at random places in the file's middle half.
void flip_bytes(std::string& bytes, std::mt19937& random) {
  for (int i = 0; i < 200; ++i) {
    const std::size_t at = bytes.size() / 4 + random() % (bytes.size() / 2);
    bytes[at] = static_cast<char>(~bytes[at]);
  }
}

template <class T>
std::string error_of(const tl::expected<T, std::string>& result) {
  return result ? "no error" : result.error();
}

struct Damage {
  const char* name;
  void (*apply)(std::string& bytes, std::mt19937& random);
};

void PrintTo(const Damage& damage, std::ostream* os) { *os << damage.name; }

const Damage kDamages[] = {{"random_64_kib_in_the_middle", overwrite_middle}, {"200_flipped_bytes", flip_bytes}};

class DamagedLibrary : public ::testing::TestWithParam<Damage> {
 protected:
  void SetUp() override {
    make_library(file_);
    ASSERT_FALSE(fs::exists(wal())) << "the fixture's log was not folded into it";
    std::string bytes = read_file(file_);
    ASSERT_GT(bytes.size(), 1000000u);
    std::mt19937 random(20261219);
    GetParam().apply(bytes, random);
    write_bytes(file_, bytes);
    damaged_ = bytes;
  }

  fs::path wal() const { return file_.string() + "-wal"; }

  std::vector<fs::path> copies() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir_.path()))
      if (entry.path().filename().string().starts_with("morvanta-damaged-")) found.push_back(entry.path());
    return found;
  }

  std::string notice() const {
    auto kept = copies();
    return "The library database is damaged (database disk image is malformed); nothing more is saved into it. "
           "A copy of it is kept as \"" +
           (kept.empty() ? std::string("<none>") : kept.front().string()) + "\".";
  }

  std::string warning() const {
    return "morvanta warning [db] library database damaged: " + notice() +
           " To start with an empty library, quit Morvanta and move \"" + file_.string() + "\" away.\n";
  }

  // Every write the page can ask for is refused with the notice.
  void expect_writes_refused(Database& db) {
    Track liked = test_support::service_track("track-7");
    EXPECT_EQ(error_of(toggle_like_track(db, liked, true)), notice());
    EXPECT_EQ(error_of(insert_playlist(db, "New", "")), notice());
    EXPECT_EQ(error_of(add_track_to_playlist(db, "mix", test_support::service_track("new-one"))), notice());
    EXPECT_EQ(error_of(db.upsert_track(test_support::service_track("new-two"))), notice());
  }

  // The file holds what it held when the damage was made, and its log no frame.
  void expect_file_as_damaged() {
    EXPECT_TRUE(read_file(file_) == damaged_) << "the damaged file was written";
    EXPECT_TRUE(!fs::exists(wal()) || fs::file_size(wal()) == 0) << "frames were written to the log";
  }

  TempDir dir_;
  fs::path file_ = dir_.path() / "morvanta.db";
  std::string damaged_;
};

TEST_P(DamagedLibrary, FoundAtOpenRefusesWritesAndKeepsACopy) {
  ::testing::internal::CaptureStderr();
  {
    auto db = Database::open(file_);
    const std::string log = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(db) << db.error();
    ASSERT_EQ(copies().size(), 1u);
    EXPECT_NE(log.find(warning()), std::string::npos) << log;
    expect_writes_refused(**db);
    // A read that meets the damage says what happened, not only SQLite's word.
    auto tracks = get_library_tracks(**db, "");
    if (!tracks) {
      EXPECT_EQ(tracks.error(), notice());
    }
  }
  expect_file_as_damaged();

  EXPECT_TRUE(read_file(copies().front()) == damaged_) << "the copy is not the damaged file";

  // The next start finds the same damage and keeps no second copy of the same file.
  ::testing::internal::CaptureStderr();
  auto again = Database::open(file_);
  ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(copies().size(), 1u);
  expect_writes_refused(**again);
}

// Damage the check at open did not reach (here it is given no time) is found by the first
// statement that meets it. What that statement's transaction wrote is rolled back; what was
// committed before stays in the log, out of the file, and is in the copy.
TEST_P(DamagedLibrary, MetLaterStopsWritingFromThen) {
  ::testing::internal::CaptureStderr();
  {
    auto db = Database::open(file_, std::chrono::milliseconds(0));
    ASSERT_TRUE(db) << db.error();
    EXPECT_TRUE(copies().empty());
    auto conn = (*db)->lock();
    ASSERT_TRUE(conn->execute("UPDATE playlists SET name = 'Committed'"));
    ASSERT_TRUE(conn->execute("BEGIN"));
    ASSERT_TRUE(conn->execute("UPDATE playlists SET description = 'Rolled back'"));
    auto read_all = conn->query("SELECT * FROM tracks", {}, [](sql::Statement&) { return 0; });
    ASSERT_TRUE(conn->damaged());
    ASSERT_FALSE(read_all);
    EXPECT_EQ(read_all.error(), notice());
    EXPECT_EQ(error_of(conn->execute("COMMIT")), "cannot commit - no transaction is active");
    EXPECT_EQ(error_of(conn->execute("UPDATE playlists SET name = 'Later'")), notice());
  }
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find(warning()), std::string::npos) << log;
  EXPECT_TRUE(read_file(file_) == damaged_) << "the damaged file was written";

  ASSERT_EQ(copies().size(), 1u);
  EXPECT_FALSE(fs::exists(copies().front().string() + "-wal"));
  auto copy = sql::Connection::open(copies().front().string(), sql::Connection::OpenMode::ExistingOnly);
  ASSERT_TRUE(copy) << copy.error();
  auto playlist = copy->query("SELECT name || '/' || description FROM playlists", {},
                              [](sql::Statement& s) { return s.column_text(0).value_or(""); });
  ASSERT_TRUE(playlist) << playlist.error();
  EXPECT_EQ(*playlist, std::vector<std::string>{"Committed/"});
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedLibrary, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

// A library killed before its log was copied into it: ten likes and a new playlist stand only
// in the log. The pair is copied while the connection still holds it, as a kill leaves it.
constexpr int kLikes = 10;

class CrashedLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path live = dir_.path() / "live" / "morvanta.db";
    make_library(live);
    auto db = Database::open(live);
    ASSERT_TRUE(db) << db.error();
    if (restarted_log_) {
      // Many frames, copied into the file; the log then starts again from its beginning
      // under a new salt and the old frames stay behind the new ones.
      for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(toggle_like_track(**db, test_support::service_track("old-" + std::to_string(i)), true));
      ASSERT_TRUE((*db)->lock()->query("PRAGMA wal_checkpoint(PASSIVE)", {}, [](sql::Statement&) { return 0; }));
    }
    for (int i = 0; i < kLikes; ++i)
      ASSERT_TRUE(toggle_like_track(**db, test_support::service_track("liked-" + std::to_string(i)), true));
    ASSERT_TRUE(insert_playlist(**db, "Made before the kill", ""));
    fs::create_directories(file_.parent_path());
    fs::copy_file(live, file_);
    fs::copy_file(live.string() + "-wal", wal());
    log_ = read_file(wal());
    ASSERT_GT(log_.size(), 10u * 16384) << "the changes are not in the log";
  }

  fs::path wal() const { return file_.string() + "-wal"; }

  void damage_log(void (*apply)(std::string& bytes, std::mt19937& random)) {
    std::mt19937 random(20270104);
    apply(log_, random);
    write_bytes(wal(), log_);
  }

  std::vector<fs::path> copies() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(file_.parent_path()))
      if (entry.path().filename().string().starts_with("morvanta-damaged-")) found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
  }

  static int count(Database& db, const char* sql) {
    auto rows = db.lock()->query(sql, {}, [](sql::Statement& s) { return s.column_int(0).value_or(-1); });
    return rows && !rows->empty() ? static_cast<int>(rows->front()) : -1;
  }
  static int likes_kept(Database& db) {
    return count(db, "SELECT count(*) FROM tracks WHERE id LIKE 'liked-%' AND is_liked = 1");
  }
  static int playlists_kept(Database& db) {
    return count(db, "SELECT count(*) FROM playlists WHERE name = 'Made before the kill'");
  }

  TempDir dir_;
  fs::path file_ = dir_.path() / "crashed" / "morvanta.db";
  bool restarted_log_ = false;
  std::string log_;
};

TEST_F(CrashedLibrary, KeepsEveryChangeWhenTheLogIsWhole) {
  auto db = Database::open(file_);
  ASSERT_TRUE(db) << db.error();
  EXPECT_EQ(likes_kept(**db), kLikes);
  EXPECT_EQ(playlists_kept(**db), 1);
}

struct LogDamage {
  const char* name;
  void (*apply)(std::string& bytes, std::mt19937& random);
};

void PrintTo(const LogDamage& damage, std::ostream* os) { *os << damage.name; }

const LogDamage kLogDamages[] = {
    {"random_4_kib_in_the_middle",
     [](std::string& bytes, std::mt19937& random) {
       for (std::size_t i = bytes.size() / 2; i < bytes.size() / 2 + 4096; ++i) bytes[i] = static_cast<char>(random());
     }},
    {"200_flipped_bytes", flip_bytes},
    {"a_flipped_byte_in_the_header",
     [](std::string& bytes, std::mt19937&) { bytes[17] = static_cast<char>(~bytes[17]); }},
};

class DamagedLog : public CrashedLibrary, public ::testing::WithParamInterface<LogDamage> {};

// What SQLite would drop without a word is kept in a copy of the log, and the library stops
// taking changes as for a damaged file; the file and its log stay as they were.
TEST_P(DamagedLog, KeepsTheLogAndRefusesWrites) {
  damage_log(GetParam().apply);
  const std::string file_before = read_file(file_);
  ::testing::internal::CaptureStderr();
  {
    auto db = Database::open(file_);
    const std::string log = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(db) << db.error();
    auto kept = copies();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].extension(), ".db");
    EXPECT_EQ(kept[1], fs::path(kept[0]).replace_extension(".wal"));
    EXPECT_TRUE(read_file(kept[0]) == file_before) << "the copy is not the file as it was";
    EXPECT_TRUE(read_file(kept[1]) == log_) << "the copy is not the log as it was";
    auto refused = insert_playlist(**db, "After", "");
    ASSERT_FALSE(refused);
    const std::regex notice(
        R"(The library database is damaged \(its write-ahead log.*\); nothing more is saved into it\. )"
        R"(A copy of it is kept as ".*\.db", and of its log as ".*\.wal"\.)");
    EXPECT_TRUE(std::regex_match(refused.error(), notice)) << refused.error();
    EXPECT_NE(log.find("library database damaged: " + refused.error()), std::string::npos) << log;
    EXPECT_TRUE(get_library_tracks(**db, "")) << "what SQLite reads stays readable";
  }
  EXPECT_TRUE(read_file(file_) == file_before) << "the file was written";
  EXPECT_TRUE(read_file(wal()) == log_) << "the log was written";

  // The next start finds the same damage and keeps no second copy of it.
  ::testing::internal::CaptureStderr();
  auto again = Database::open(file_);
  ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(copies().size(), 2u);
  EXPECT_FALSE(insert_playlist(**again, "After", ""));
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedLog, ::testing::ValuesIn(kLogDamages),
                         [](const auto& info) { return std::string(info.param.name); });

// A log that only ends badly is a write the kill cut short: SQLite drops that write and the
// library goes on, with no copy and no notice.
struct TornTail {
  const char* name;
  bool restarted_log;
  void (*apply)(std::string& bytes, std::mt19937& random);
  int playlists_kept;  // the playlist was the last change
};

void PrintTo(const TornTail& tail, std::ostream* os) { *os << tail.name; }

const TornTail kTornTails[] = {
    {"last_frame_cut_short", false, [](std::string& bytes, std::mt19937&) { bytes.resize(bytes.size() - 9000); },
     0},
    {"last_frames_garbled", false,
     [](std::string& bytes, std::mt19937& random) {
       for (std::size_t i = bytes.size() - 20000; i < bytes.size(); ++i) bytes[i] = static_cast<char>(random());
     },
     0},
    {"old_frames_after_a_restart", true, [](std::string&, std::mt19937&) {}, 1},
};

class TornLog : public CrashedLibrary, public ::testing::WithParamInterface<TornTail> {
 protected:
  void SetUp() override {
    restarted_log_ = GetParam().restarted_log;
    CrashedLibrary::SetUp();
  }
};

TEST_P(TornLog, IsTheNormalCrashAndStaysSilent) {
  damage_log(GetParam().apply);
  ::testing::internal::CaptureStderr();
  auto db = Database::open(file_);
  const std::string log = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(db) << db.error();
  EXPECT_EQ(log, "");
  EXPECT_TRUE(copies().empty());
  EXPECT_EQ(likes_kept(**db), kLikes);
  EXPECT_EQ(playlists_kept(**db), GetParam().playlists_kept);
  EXPECT_TRUE(insert_playlist(**db, "After", ""));
}

INSTANTIATE_TEST_SUITE_P(Kinds, TornLog, ::testing::ValuesIn(kTornTails),
                         [](const auto& info) { return std::string(info.param.name); });

// The copy is of the file as SQLite reads it: the log's frames not yet in the file are
// folded into the copy, which stands alone.
TEST(DamagedCopy, HoldsTheLogsFramesInOneFile) {
  TempDir dir;
  const fs::path file = dir.path() / "morvanta.db";
  auto db = Database::open(file);
  ASSERT_TRUE(db) << db.error();
  auto conn = (*db)->lock();
  ASSERT_TRUE(conn->query("PRAGMA wal_autocheckpoint = 0", {}, [](sql::Statement&) { return 0; }));
  ASSERT_TRUE(conn->execute("INSERT INTO playlists (id, name, created_at) VALUES ('only-in-log', 'Log', 'now')"));
  ASSERT_GT(fs::file_size(file.string() + "-wal"), 0u);

  auto copy = keep_damaged_copy(file);
  ASSERT_TRUE(copy) << copy.error();
  EXPECT_EQ(copy->file.parent_path(), dir.path());
  EXPECT_TRUE(std::regex_match(copy->file.filename().string(), std::regex(R"(morvanta-damaged-\d{8}-\d{6}\.db)")))
      << copy->file;
  EXPECT_FALSE(fs::exists(copy->file.string() + "-wal"));
  EXPECT_FALSE(copy->log);
  auto copied = sql::Connection::open(copy->file.string(), sql::Connection::OpenMode::ExistingOnly);
  ASSERT_TRUE(copied) << copied.error();
  auto names = copied->query("SELECT name FROM playlists", {}, [](sql::Statement& s) { return s.column_text(0); });
  ASSERT_TRUE(names) << names.error();
  EXPECT_EQ(*names, std::vector<std::optional<std::string>>{"Log"});
  // Nothing but the copy is left beside the file.
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 4);  // the file, its log, its index of the log, the copy
}

}  // namespace
