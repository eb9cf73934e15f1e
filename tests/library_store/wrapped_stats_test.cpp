/*
 * Runs get_wrapped_stats against a real SQLite file and compares the yearly summary with answers
 * worked out by hand, then with figures recomputed from the play rows. The small tests write rows
 * through play(), read them back through stats(), and compare either the whole JSON text or single
 * fields. The later tests fill a database with seeded random plays and set the kept figures
 * against wrapped_from_rows, which uses nothing but play_history. The last one also strips the
 * kept figures from a file and reopens it, so the figures have to be rebuilt from the rows.
 */
#include "db/wrapped_stats.h"

#include <sqlite3.h>

#include <random>
#include <string>
#include <vector>

#include "test_support.h"

namespace morvanta {
namespace {

// One row of play_history, with defaults for a three-minute HIGH play at noon in January 2026.
// Tests name just the fields they care about, and designated initializers must follow this
// declaration order.
struct Play {
  std::string track = "t1";
  std::string artist = "Artist";
  std::string tier = "HIGH";
  std::int64_t ms = 180000;
  int month = 1;
  int hour = 12;
  std::string cover = "";
  int year = 2026;
};

class WrappedTest : public testing::DatabaseTest {
 protected:
  // Writes the same play several times, each as its own row with its own id, so insertion order
  // decides the ties that fall back on the first play. A count of 0 writes nothing, which the
  // persona cases rely on. The title is derived from the track id, "t1" giving "Song t1".
  void play(const Play& p, int times = 1) {
    for (int i = 0; i < times; ++i) {
      auto r = db_->lock()->execute(
          "INSERT INTO play_history (track_id, title, artist, album, cover_url, quality_tier, duration_ms, "
          "played_at, year, month, hour) VALUES (?1, ?2, ?3, 'Album', ?4, ?5, ?6, ?7, ?8, ?9, ?10)",
          {sql::param(p.track), sql::param("Song " + p.track), sql::param(p.artist), sql::param(p.cover),
           sql::param(p.tier), sql::param(p.ms), sql::param("1999-01-01T00:00:00+07:00"),
           sql::param(std::int64_t{p.year}), sql::param(std::int64_t{p.month}), sql::param(std::int64_t{p.hour})});
      ASSERT_TRUE(r) << r.error();
    }
  }
  // A failed summary is recorded as a test failure and replaced by a default one, so the calling
  // test runs on instead of reading a missing value.
  WrappedStats stats(int year = 2026) {
    auto s = get_wrapped_stats(*db_, year);
    EXPECT_TRUE(s) << s.error();
    return s.value_or(WrappedStats{});
  }
};

TEST_F(WrappedTest, YearWithoutPlaysIsTheEmptySummary) {
  // The play sits in the year before the one asked for, so the table has rows but 2026 has none.
  // The answer then carries the fallback hour 21 and its persona, and all twelve months are
  // present as zeros.
  play({.year = 2025});
  EXPECT_EQ(wrapped_stats_to_json(stats(2026)),
            R"({"year":2026,"totalMinutes":0,"totalPlays":0,"uniqueTracks":0,"uniqueArtists":0,"topTracks":[],)"
            R"("topArtists":[],"topHour":21,"listeningPersona":"The Deep Explorer","personaDescription":"From ad-free )"
            R"(YouTube Music discoveries to crystal-clear classics, you never stop exploring.","losslessPercentage":0.0,)"
            R"("monthlyMinutes":[0,0,0,0,0,0,0,0,0,0,0,0]})");
}

TEST_F(WrappedTest, FullAnswerInKeyOrder) {
  // Over the year 2 x 120000 + 90000 = 330000 ms, or 5.5 minutes, is cut to 5, and track b's 90000
  // ms to 1. Two of three plays are lossless, hence 66.66667. Hour 23 alone would give the
  // midnight persona, but the lossless share is checked first.
  play({.track = "a", .artist = "X", .tier = "LOSSLESS", .ms = 120000, .month = 2, .hour = 23, .cover = "ca"}, 2);
  play({.track = "b", .artist = "Y", .tier = "HIGH", .ms = 90000, .month = 12, .hour = 23, .cover = "cb"});
  play({.track = "a", .artist = "X", .year = 2027});  // played_at is never consulted; the year column is
  EXPECT_EQ(wrapped_stats_to_json(stats()),
            R"({"year":2026,"totalMinutes":5,"totalPlays":3,"uniqueTracks":2,"uniqueArtists":2,)"
            R"("topTracks":[{"name":"Song a","subtitle":"X","coverUrl":"ca","playCount":2,"totalMinutes":4},)"
            R"({"name":"Song b","subtitle":"Y","coverUrl":"cb","playCount":1,"totalMinutes":1}],)"
            R"("topArtists":[{"name":"X","subtitle":"Top Artist","coverUrl":"ca","playCount":2,"totalMinutes":4},)"
            R"({"name":"Y","subtitle":"Top Artist","coverUrl":"cb","playCount":1,"totalMinutes":1}],)"
            R"("topHour":23,"listeningPersona":"The Hi-Res Purist","personaDescription":"You hear every breath, )"
            R"(string vibration, and studio detail in lossless clarity.","losslessPercentage":66.66667,)"
            R"("monthlyMinutes":[0,4,0,0,0,0,0,0,0,0,0,1]})");
}

// A number of lossless and of plain plays, all at one hour, and the persona they must lead to.
struct PersonaCase {
  const char* name;
  int lossless;
  int plain;
  int hour;
  const char* persona;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const PersonaCase& c, std::ostream* os) { *os << c.name; }

class WrappedPersona : public WrappedTest, public ::testing::WithParamInterface<PersonaCase> {};

TEST_P(WrappedPersona, FirstMatchingRuleWins) {
  const auto& c = GetParam();
  // HI-RES counts as lossless just as LOSSLESS does. Both calls use the same hour, so the top hour
  // is certain whatever the mix of plays.
  play({.track = "l", .tier = "HI-RES", .hour = c.hour}, c.lossless);
  play({.track = "p", .tier = "HIGH", .hour = c.hour}, c.plain);
  WrappedStats s = stats();
  EXPECT_EQ(s.listeningPersona, c.persona);
  EXPECT_EQ(s.topHour, static_cast<std::uint32_t>(c.hour));
}

// The cases sit on both sides of each limit. Two of four plays is 50% and still lossless enough,
// two of five is 40% and is not. Hours 22 to 4 are midnight, 5 to 11 morning, and 12 to 21 fall to
// the default. In hour_23 a third of the plays is lossless, too few to override the hour.
INSTANTIATE_TEST_SUITE_P(Cases, WrappedPersona,
                         ::testing::Values(PersonaCase{"two_thirds_lossless", 2, 1, 12, "The Hi-Res Purist"},
                                           PersonaCase{"exactly_half_lossless", 2, 2, 12, "The Hi-Res Purist"},
                                           PersonaCase{"just_under_half", 2, 3, 12, "The Deep Explorer"},
                                           PersonaCase{"hour_0", 0, 1, 0, "Midnight Sonic Nomad"},
                                           PersonaCase{"hour_4", 0, 1, 4, "Midnight Sonic Nomad"},
                                           PersonaCase{"hour_5", 0, 1, 5, "Morning Rhythm Starter"},
                                           PersonaCase{"hour_11", 0, 1, 11, "Morning Rhythm Starter"},
                                           PersonaCase{"hour_12", 0, 1, 12, "The Deep Explorer"},
                                           PersonaCase{"hour_21", 0, 1, 21, "The Deep Explorer"},
                                           PersonaCase{"hour_22", 0, 1, 22, "Midnight Sonic Nomad"},
                                           PersonaCase{"hour_23", 1, 2, 23, "Midnight Sonic Nomad"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Plays given as month and length, with the whole minutes expected per month and for the year.
struct MonthCase {
  const char* name;
  std::vector<std::pair<int, std::int64_t>> plays;  // month, duration
  // Index 0 is January, so a play in month 12 lands at index 11.
  std::array<std::uint64_t, 12> months;
  std::uint64_t total;
};
void PrintTo(const MonthCase& c, std::ostream* os) { *os << c.name; }

class WrappedMonths : public WrappedTest, public ::testing::WithParamInterface<MonthCase> {};

// Months and the year are each summed in milliseconds and cut to minutes once, so the year's total
// can be more than its months added up.
TEST_P(WrappedMonths, SumPerMonthThenTruncate) {
  for (auto [month, ms] : GetParam().plays) play({.ms = ms, .month = month});
  WrappedStats s = stats();
  EXPECT_EQ(s.monthlyMinutes, GetParam().months);
  EXPECT_EQ(s.totalMinutes, GetParam().total);
}

// In sum_before_truncating 30000 + 30000 + 59999 = 119999 ms gives 1 minute, where cutting each
// play first would give 0. In total_over_all_months three times 40000 ms leaves every month at 0
// but the year at 2. Months 0 and 13 have no slot, yet their 20 minutes still count towards the
// total of 21.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrappedMonths,
    ::testing::Values(
        MonthCase{"under_a_minute", {{3, 59999}}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
        MonthCase{"sum_before_truncating", {{1, 30000}, {1, 30000}, {1, 59999}}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1},
        MonthCase{"total_over_all_months", {{1, 40000}, {6, 40000}, {12, 40000}}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 2},
        MonthCase{"december_last", {{12, 600000}}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10}, 10},
        MonthCase{"month_out_of_range_ignored", {{13, 600000}, {0, 600000}, {2, 60000}}, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 21}),
    [](const auto& info) { return std::string(info.param.name); });

// Reduces the items to their names, so that a ranking can be compared as one list and a failure
// prints the whole order.
std::vector<std::string> names(const std::vector<WrappedTopItem>& items) {
  std::vector<std::string> out;
  for (const auto& i : items) out.push_back(i.name);
  return out;
}

// "long" and "short" both have three plays, and 60000 ms beats 30000 ms. "late" and "early" tie on
// two plays and 180000 ms, so the one whose first row came earlier leads. "one" beats "sixth" on
// length, and "sixth" drops out because the list stops at five.
TEST_F(WrappedTest, TopTracksOrderByCountThenDurationThenFirstPlayed) {
  play({.track = "late", .ms = 90000});
  play({.track = "short", .ms = 10000}, 3);
  play({.track = "long", .ms = 20000}, 3);
  play({.track = "early", .ms = 90000});
  play({.track = "late", .ms = 90000});
  play({.track = "early", .ms = 90000});
  play({.track = "one", .ms = 1000});
  play({.track = "sixth", .ms = 500});
  EXPECT_EQ(names(stats().topTracks),
            (std::vector<std::string>{"Song long", "Song short", "Song late", "Song early", "Song one"}));
}

// Count and length are equal throughout, which leaves the first row as the sole tie-break. The
// order b, a, c shows that names play no part in it.
TEST_F(WrappedTest, TiesBreakByFirstPlay) {
  play({.track = "b", .artist = "B"});
  play({.track = "a", .artist = "A"});
  play({.track = "c", .artist = "C"});
  WrappedStats s = stats();
  EXPECT_EQ(names(s.topTracks), (std::vector<std::string>{"Song b", "Song a", "Song c"}));
  EXPECT_EQ(names(s.topArtists), (std::vector<std::string>{"B", "A", "C"}));
}

// Hours 22 and 9 have two plays each and 22 was written first, so insertion order would pick the
// wrong one. The persona must follow the hour that won.
TEST_F(WrappedTest, TopHourTieGoesToTheEarlierHour) {
  play({.hour = 22}, 2);
  play({.hour = 9}, 2);
  play({.hour = 3});
  WrappedStats s = stats();
  EXPECT_EQ(s.topHour, 9u);
  EXPECT_EQ(s.listeningPersona, "Morning Rhythm Starter");
}

TEST_F(WrappedTest, TopArtistsAreFiveExactTextsWithGreatestCover) {
  const char* artists[] = {"A", "B", "C", "D", "E", "A, B"};
  // Gives A six plays, B five, and so on down to one for "A, B", which is an artist of its own and
  // not a play for A or B. It comes sixth, so it is missing from the top five but still counted in
  // uniqueArtists.
  for (int i = 0; i < 6; ++i) play({.track = std::string("t") + artists[i], .artist = artists[i]}, 6 - i);
  // Two more plays bring A to 8 and the tracks to 8. The cover is the greatest text among the
  // artist's rows, so "zz" wins over "aa" and the empty ones, although "aa" was played last.
  play({.track = "tA2", .artist = "A", .cover = "zz"});
  play({.track = "tA3", .artist = "A", .cover = "aa"});
  WrappedStats s = stats();
  EXPECT_EQ(names(s.topArtists), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
  EXPECT_EQ(s.topArtists[0].coverUrl, "zz");
  EXPECT_EQ(s.topArtists[0].playCount, 8u);
  for (const auto& a : s.topArtists) EXPECT_EQ(a.subtitle, "Top Artist");
  EXPECT_EQ(s.uniqueArtists, 6u);
  EXPECT_EQ(s.uniqueTracks, 8u);
}

TEST_F(WrappedTest, UnreadableTopRowFailsTheCommand) {
  // SQLite keeps a blob as a blob even in a text column, so this title cannot be read as text. One
  // such row among the top tracks fails the whole summary, with no partial answer.
  exec("INSERT INTO play_history (track_id, title, artist, album, cover_url, quality_tier, duration_ms, played_at, "
       "year, month, hour) VALUES ('t', X'00', 'a', 'b', '', 'HIGH', 1, '', 2026, 1, 1)");
  auto s = get_wrapped_stats(*db_, 2026);
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error(), "Invalid column type Blob at index: 0, name: title");
}

// The summary straight from the rows, one statement per figure over play_history: what the
// kept figures must always agree with.
WrappedStats wrapped_from_rows(Database& db, int year) {
  WrappedStats s;
  s.year = year;
  // Held until the function returns, so the statements all read through one lock. Callers must not
  // be holding the lock themselves.
  auto conn = db.lock();
  const std::vector<sql::Param> y = {sql::param(std::int64_t{year})};
  // Reads each column as an integer, with NULL turned into -1. A failed statement is reported and
  // gives no rows.
  auto ints = [&](const char* sql) {
    auto rows = conn->query(sql, y, [](sql::Statement& r) {
      std::vector<std::int64_t> row;
      for (int c = 0; c < sqlite3_column_count(r.raw()); ++c) row.push_back(r.column_int(c).value_or(-1));
      return row;
    });
    EXPECT_TRUE(rows) << rows.error();
    return rows.value_or(std::vector<std::vector<std::int64_t>>{});
  };
  // An aggregate without GROUP BY returns one row even for a year without plays, so at(0) finds
  // it. The lossless SUM is NULL in that case and arrives as -1, so it is used only when there are
  // plays.
  auto totals = ints("SELECT COALESCE(SUM(duration_ms), 0), COUNT(*), COUNT(DISTINCT track_id), "
                     "COUNT(DISTINCT artist), SUM(quality_tier IN ('LOSSLESS', 'HI-RES')) "
                     "FROM play_history WHERE year = ?1")
                    .at(0);
  s.totalMinutes = static_cast<std::uint64_t>(totals[0] / 60000);
  s.totalPlays = static_cast<std::uint64_t>(totals[1]);
  s.uniqueTracks = static_cast<std::uint64_t>(totals[2]);
  s.uniqueArtists = static_cast<std::uint64_t>(totals[3]);
  if (totals[1] > 0)
    s.losslessPercentage = static_cast<float>(totals[4]) / static_cast<float>(totals[1]) * 100.0f;
  // Reads the columns by position. The artist statement has no subtitle column, so the counter
  // moves on only for tracks and the cover is read from column 1 instead of 2.
  auto top = [&](const char* sql, bool artists) {
    auto rows = conn->query(sql, y, [&](sql::Statement& r) {
      int c = 0;
      WrappedTopItem item;
      item.name = r.column_text(c++).value_or("?");
      item.subtitle = artists ? "Top Artist" : r.column_text(c++).value_or("?");
      item.coverUrl = r.column_text(c++).value_or("?");
      item.playCount = static_cast<std::uint64_t>(r.column_int(c++).value_or(-1));
      item.totalMinutes = static_cast<std::uint64_t>(r.column_int(c++).value_or(-1) / 60000);
      return item;
    });
    EXPECT_TRUE(rows) << rows.error();
    return rows.value_or(std::vector<WrappedTopItem>{});
  };
  // MIN(id) is the only min or max here, so SQLite takes the bare title, artist and cover_url from
  // the row with the smallest id. A track renamed between plays therefore shows the texts of its
  // first play by id, not by time of writing.
  s.topTracks = top("SELECT title, artist, cover_url, COUNT(*) as cnt, SUM(duration_ms) FROM play_history "
                    "WHERE year = ?1 GROUP BY track_id ORDER BY cnt DESC, SUM(duration_ms) DESC, MIN(id) ASC LIMIT 5",
                    false);
  s.topArtists = top("SELECT artist, MAX(cover_url), COUNT(*) as cnt, SUM(duration_ms) FROM play_history "
                     "WHERE year = ?1 GROUP BY artist ORDER BY cnt DESC, SUM(duration_ms) DESC, MIN(id) ASC LIMIT 5",
                     true);
  // A year without plays returns no row and leaves the hour WrappedStats starts with.
  for (const auto& row : ints("SELECT hour FROM play_history WHERE year = ?1 GROUP BY hour "
                              "ORDER BY COUNT(*) DESC, hour ASC LIMIT 1"))
    s.topHour = static_cast<std::uint32_t>(row[0]);
  for (const auto& row : ints("SELECT month, SUM(duration_ms) FROM play_history WHERE year = ?1 GROUP BY month"))
    if (row[0] >= 1 && row[0] <= 12) s.monthlyMinutes[static_cast<std::size_t>(row[0] - 1)] = static_cast<std::uint64_t>(row[1] / 60000);
  return s;
}

// Two years of plays as a long-used library holds them: a track renamed or re-covered
// between plays, artists credited alone and together, unknown lengths, months out of
// range, every tier and hour, and rows written with ids below ones already there.
void add_varied_plays(Database& db, int count, unsigned seed) {
  // The numbers of mt19937 are fixed by the C++ standard, while those of the library's
  // distributions are not, so plain modulo keeps a seed's data the same everywhere. The draws
  // inside the braced parameter list run left to right, which fixes their order too.
  std::mt19937 random(seed);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const char* tiers[] = {"HIGH", "LOSSLESS", "HI-RES", "LOW"};
  const char* artists[] = {"Ana", "Ben", "Ana, Ben", "Cleo", "Dax", "Eve", "Fox", "ana"};
  auto conn = db.lock();
  auto last = conn->query("SELECT COALESCE(MAX(id), 0) FROM play_history", {}, [](sql::Statement& s) { return s.column_int(0); });
  // Leaves a gap of 100000 free ids above the rows already present, so that later rows can be
  // written into it. In an empty table base is 100000.
  const std::int64_t base = last.value().at(0).value() + 100000;
  ASSERT_TRUE(conn->execute("BEGIN"));
  // This row holds the upper end of the gap, so rows inserted with a NULL id are numbered above
  // it. It adds one to the row count of each call.
  ASSERT_TRUE(conn->execute("INSERT INTO play_history (id, track_id, title, artist, album, cover_url, quality_tier, "
                            "duration_ms, played_at, year, month, hour) "
                            "VALUES (?1, 'seed', 'Seed', 'Ana', 'A', 'c', 'HIGH', 1000, '', 2026, 1, 1)",
                            {sql::param(base)}));
  for (int i = 0; i < count; ++i) {
    const int track = pick(3) == 0 ? pick(5) : pick(60);  // a few favourites
    // About one row in twenty takes an id inside the gap: with base 100000 and i = 5 that is
    // 99994. As i differs each time these ids never clash, provided count stays below 100000. Such
    // a row becomes the first play of its track after later ids exist, so the kept texts and
    // tie-breaks have to move with it.
    const bool below = pick(20) == 0;
    auto r = conn->execute(
        "INSERT INTO play_history (id, track_id, title, artist, album, cover_url, quality_tier, duration_ms, "
        "played_at, year, month, hour) VALUES (?1, ?2, ?3, ?4, 'Album', ?5, ?6, ?7, '', ?8, ?9, ?10)",
        {below ? sql::param(base - 1 - i) : sql::Param{nullptr},
         sql::param("t" + std::to_string(track)), sql::param("Song " + std::to_string(track) + "." + std::to_string(pick(3))),
         sql::param(artists[(track + pick(2)) % 8]), sql::param("cover" + std::to_string(pick(7))),
         sql::param(tiers[pick(4)]), sql::param(std::int64_t{pick(10) == 0 ? 180000 : 1000 * (30 + pick(400))}),
         sql::param(std::int64_t{2025 + pick(2)}), sql::param(std::int64_t{pick(14)}), sql::param(std::int64_t{pick(24)})});
    ASSERT_TRUE(r) << r.error();
  }
  ASSERT_TRUE(conn->execute("COMMIT"));
}

// The persona follows from the figures compared.
void expect_figures_of_the_rows(Database& db, int year) {
  SCOPED_TRACE(year);
  // ASSERT_TRUE leaves just this helper, so a failed year does not stop the caller from checking
  // the next one.
  auto kept = get_wrapped_stats(db, year);
  ASSERT_TRUE(kept) << kept.error();
  WrappedStats rows = wrapped_from_rows(db, year);
  rows.listeningPersona = kept->listeningPersona;
  rows.personaDescription = kept->personaDescription;
  // Comparing the JSON covers the remaining fields in one check and shows both summaries in full
  // when they differ.
  EXPECT_EQ(wrapped_stats_to_json(*kept), wrapped_stats_to_json(rows));
}

TEST(WrappedSummary, KeptFiguresAgreeWithThePlayRowsThemselves) {
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    testing::TempDir dir;
    auto db = testing::open_database(dir);
    add_varied_plays(*db, 3000, seed);
    // The generator writes only 2025 and 2026, so 2027 checks that both sides agree on a year
    // without plays.
    for (int year : {2025, 2026, 2027}) expect_figures_of_the_rows(*db, year);
  }
}

// A file written before the figures were kept gets them from its rows when it is opened,
// and keeps every row.
TEST(WrappedUpgrade, AnOlderFileGetsItsFiguresFromItsRows) {
  testing::TempDir dir;
  {
    // The block closes the database before the file is opened again. The lock is taken after
    // add_varied_plays, which locks the database itself.
    auto db = testing::open_database(dir);
    add_varied_plays(*db, 2000, 7);
    auto conn = db->lock();
    // Without the trigger, the three tables and the newer user_version, the file looks like one
    // from before the figures were kept, while its plays stay in place.
    for (const char* undo : {"DROP TRIGGER play_history_counts_for_wrapped", "DROP TABLE wrapped_track_plays",
                             "DROP TABLE wrapped_artist_plays", "DROP TABLE wrapped_hour_plays",
                             "PRAGMA user_version = 2"})
      ASSERT_TRUE(conn->execute(undo)) << undo;
  }
  auto db = testing::open_database(dir);
  auto count = db->lock()->query("SELECT COUNT(*) FROM play_history", {}, [](sql::Statement& s) { return s.column_int(0); });
  // 2000 random plays and the one seed row.
  EXPECT_EQ(count.value().at(0), 2001);
  for (int year : {2025, 2026}) expect_figures_of_the_rows(*db, year);
  // The second batch starts above the highest id present and again fills in ids below its own seed
  // row, so the rebuilt figures meet both kinds of insert.
  add_varied_plays(*db, 300, 8);  // and counts the plays after it
  expect_figures_of_the_rows(*db, 2026);
}

}  // namespace
}  // namespace morvanta
