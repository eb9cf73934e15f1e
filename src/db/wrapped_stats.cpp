/*
 * Builds one year's listening summary from three pre-summed tables and writes it as JSON.
 * get_wrapped_stats locks the database once and passes the connection to small readers, one for
 * each group of figures. The totals, lossless count and top hour fall back to defaults when their
 * query fails, whereas a top list that can't be read fails the whole call. The persona is chosen
 * last, because it depends on the lossless share and the top hour.
 */
#include "db/wrapped_stats.h"

#include <optional>

#include "common/json_write.h"
#include "db/column_read.h"

namespace morvanta {

namespace {

constexpr std::int64_t kMsPerMinute = 60000;

// Rounds down, so 119999 ms is 1 minute. Zero and negative sums give 0; a negative one would
// otherwise turn into a huge unsigned number.
std::uint64_t minutes(std::int64_t ms) { return ms > 0 ? static_cast<std::uint64_t>(ms / kMsPerMinute) : 0; }

struct Totals {
  std::int64_t ms = 0, plays = 0, tracks = 0, artists = 0;
};

// Any failure reads as an empty year.
Totals read_totals(sql::Connection& conn, const sql::Param& year) {
  // The sums come from the hour table, the two counts from tables of their own. An aggregate
  // without GROUP BY yields one row even when nothing matches, and COALESCE turns its NULL sums
  // into 0. The year is bound once for all three uses of ?1.
  auto rows = conn.query(
      "SELECT COALESCE(SUM(duration_ms), 0), COALESCE(SUM(plays), 0), "
      "(SELECT COUNT(*) FROM wrapped_track_plays WHERE year = ?1), "
      "(SELECT COUNT(*) FROM wrapped_artist_plays WHERE year = ?1) "
      "FROM wrapped_hour_plays WHERE year = ?1",
      {year}, [](sql::Statement& s) -> std::optional<Totals> {
        auto ms = s.column_int(0), plays = s.column_int(1), tracks = s.column_int(2), artists = s.column_int(3);
        if (!ms || !plays || !tracks || !artists) return std::nullopt;
        return Totals{*ms, *plays, *tracks, *artists};
      });
  // Three separate cases: the query failed, it gave no row, or a column of the row could not be
  // read.
  if (!rows || rows->empty() || !rows->front()) return {};
  return *rows->front();
}

std::int64_t read_lossless_plays(sql::Connection& conn, const sql::Param& year) {
  auto rows = conn.query(
      "SELECT COALESCE(SUM(lossless_plays), 0) FROM wrapped_hour_plays WHERE year = ?1", {year},
      [](sql::Statement& s) { return s.column_int(0); });
  if (!rows || rows->empty() || !rows->front()) return 0;
  return *rows->front();
}

// Rows of (name, subtitle or nothing, cover, count, ms); a fixed subtitle replaces a missing column.
tl::expected<std::vector<WrappedTopItem>, std::string> read_top_items(sql::Connection& conn, std::string_view sql,
                                                                     const sql::Param& year,
                                                                     const char* fixed_subtitle) {
  // The row callback can't stop the query with its own error, so each row carries either an item
  // or the message, and the loop below sorts them out. Counting columns with col++ lets one reader
  // serve both layouts: the cover is column 2 after a subtitle column, column 1 with a fixed
  // subtitle.
  auto rows = conn.query(sql, {year}, [fixed_subtitle](sql::Statement& s) -> tl::expected<WrappedTopItem, std::string> {
    WrappedTopItem item;
    int col = 0;
    auto name = read_text_column(s, col++);
    if (!name) return tl::unexpected(name.error());
    item.name = std::move(*name);
    if (fixed_subtitle) {
      item.subtitle = fixed_subtitle;
    } else {
      auto subtitle = read_text_column(s, col++);
      if (!subtitle) return tl::unexpected(subtitle.error());
      item.subtitle = std::move(*subtitle);
    }
    auto cover = read_text_column(s, col++);
    if (!cover) return tl::unexpected(cover.error());
    item.coverUrl = std::move(*cover);
    auto count = read_int_column(s, col++);
    if (!count) return tl::unexpected(count.error());
    auto ms = read_int_column(s, col++);
    if (!ms) return tl::unexpected(ms.error());
    item.playCount = static_cast<std::uint64_t>(*count);
    item.totalMinutes = minutes(*ms);
    return item;
  });
  if (!rows) return tl::unexpected(rows.error());
  std::vector<WrappedTopItem> items;
  for (auto& row : *rows) {
    // One unreadable row fails the whole list, so a top five never comes back with a silent gap.
    if (!row) return tl::unexpected(row.error());
    items.push_back(std::move(*row));
  }
  return items;
}

// Ties on the play count go to the larger duration sum, then to the one played first.
constexpr const char* kTopTracks =
    "SELECT title, artist, cover_url, plays, duration_ms "
    "FROM wrapped_track_plays WHERE year = ?1 "
    "ORDER BY plays DESC, duration_ms DESC, first_play ASC "
    "LIMIT 5";

// There is no subtitle column here, so this query must be read with a fixed subtitle; otherwise
// the cover would be taken as the subtitle and every later column would shift by one.
constexpr const char* kTopArtists =
    "SELECT artist, cover_url, plays, duration_ms "
    "FROM wrapped_artist_plays WHERE year = ?1 "
    "ORDER BY plays DESC, duration_ms DESC, first_play ASC "
    "LIMIT 5";

// Among equally busy hours the earliest wins; 21 for a year without plays.
std::uint32_t read_top_hour(sql::Connection& conn, const sql::Param& year) {
  auto rows = conn.query("SELECT hour FROM wrapped_hour_plays WHERE year = ?1 GROUP BY hour ORDER BY SUM(plays) DESC, hour ASC LIMIT 1",
                         {year}, [](sql::Statement& s) { return s.column_int(0); });
  // A failed query gives the same 21, which is also the default of WrappedStats::topHour.
  if (!rows || rows->empty() || !rows->front()) return 21;
  return static_cast<std::uint32_t>(*rows->front());
}

tl::expected<std::array<std::uint64_t, 12>, std::string> read_monthly_minutes(sql::Connection& conn,
                                                                             const sql::Param& year) {
  // Starts at zero, since the query returns no row for a month without plays.
  std::array<std::uint64_t, 12> months{};
  auto query = conn.prepare(
      "SELECT month, SUM(duration_ms) "
      "FROM wrapped_hour_plays WHERE year = ?1 "
      "GROUP BY month");
  if (!query) return tl::unexpected(query.error());
  if (auto bound = query->bind_all({year}); !bound) return tl::unexpected(bound.error());
  for (;;) {
    auto has_row = query->step();
    if (!has_row || !*has_row) break;
    auto month = query->column_int(0);
    auto ms = query->column_int(1);
    // The range check guards the array index below: month 12 goes to slot 11, while 0 or 13 would
    // fall outside.
    if (!month || !ms || *month < 1 || *month > 12) continue;
    // Each month is rounded down on its own, so the twelve can add up to less than the yearly
    // total: two months of 90000 ms give 1 + 1, but their sum of 180000 ms gives 3.
    months[static_cast<std::size_t>(*month - 1)] = minutes(*ms);
  }
  return months;
}

// Both pointers refer to string literals, so a Persona can be copied and returned freely.
struct Persona {
  const char* name;
  const char* description;
};

// The order of the tests matters: a lossless share of 50 or more wins at any hour. After that, 22
// to 4 is night, 12 to 21 the explorer and 5 to 11 the morning. A year without plays has share 0
// and hour 21, so it gets the explorer.
Persona listening_persona(float lossless_percentage, std::uint32_t top_hour) {
  if (lossless_percentage >= 50.0f)
    return {"The Hi-Res Purist", "You hear every breath, string vibration, and studio detail in lossless clarity."};
  if (top_hour < 5 || top_hour >= 22)
    return {"Midnight Sonic Nomad", "Your best listening sessions happen when the rest of the world is asleep."};
  if (top_hour >= 12)
    return {"The Deep Explorer",
            "From ad-free YouTube Music discoveries to crystal-clear classics, you never stop exploring."};
  return {"Morning Rhythm Starter", "You fuel your mornings with high-energy tracks and curated grooves."};
}

// Element writer for both top arrays. Only the key right after the opening brace passes true to
// write_key, so a new first key has to take that argument over.
void write_top_item(std::string& out, const WrappedTopItem& item) {
  using namespace json;
  out += '{';
  write_key(out, "name", true);
  write_string(out, item.name);
  write_key(out, "subtitle");
  write_string(out, item.subtitle);
  write_key(out, "coverUrl");
  write_string(out, item.coverUrl);
  write_key(out, "playCount");
  write_u64(out, item.playCount);
  write_key(out, "totalMinutes");
  write_u64(out, item.totalMinutes);
  out += '}';
}

}  // namespace

// Appends to out without clearing it, so the object can be embedded in a larger text.
void write_wrapped_stats_json(std::string& out, const WrappedStats& s) {
  using namespace json;
  out += '{';
  write_key(out, "year", true);
  write_i64(out, s.year);
  write_key(out, "totalMinutes");
  write_u64(out, s.totalMinutes);
  write_key(out, "totalPlays");
  write_u64(out, s.totalPlays);
  write_key(out, "uniqueTracks");
  write_u64(out, s.uniqueTracks);
  write_key(out, "uniqueArtists");
  write_u64(out, s.uniqueArtists);
  write_key(out, "topTracks");
  write_array(out, s.topTracks, write_top_item);
  write_key(out, "topArtists");
  write_array(out, s.topArtists, write_top_item);
  write_key(out, "topHour");
  write_u64(out, s.topHour);
  write_key(out, "listeningPersona");
  write_string(out, s.listeningPersona);
  write_key(out, "personaDescription");
  write_string(out, s.personaDescription);
  write_key(out, "losslessPercentage");
  write_f32(out, s.losslessPercentage);
  write_key(out, "monthlyMinutes");
  write_array(out, s.monthlyMinutes, [](std::string& o, std::uint64_t minutes) { write_u64(o, minutes); });
  out += '}';
}

std::string wrapped_stats_to_json(const WrappedStats& stats) {
  return json::json_text(stats, write_wrapped_stats_json);
}

tl::expected<WrappedStats, std::string> get_wrapped_stats(Database& db, std::int32_t year) {
  WrappedStats stats;
  stats.year = year;
  const sql::Param year_param = sql::param(std::int64_t{year});
  // The readers take this locked connection, not the database, so none of them asks for the lock
  // again while it is held here.
  auto conn = db.lock();

  Totals totals = read_totals(*conn, year_param);
  stats.totalMinutes = minutes(totals.ms);
  stats.totalPlays = static_cast<std::uint64_t>(totals.plays);
  stats.uniqueTracks = static_cast<std::uint64_t>(totals.tracks);
  stats.uniqueArtists = static_cast<std::uint64_t>(totals.artists);

  std::int64_t lossless = read_lossless_plays(*conn, year_param);
  // Without plays the share keeps its default 0; dividing would give NaN, which would then reach
  // the JSON. With 30 lossless plays of 40 it is 75.
  if (totals.plays > 0)
    stats.losslessPercentage = static_cast<float>(lossless) / static_cast<float>(totals.plays) * 100.0f;

  // nullptr makes the reader take the subtitle from the query's artist column.
  auto top_tracks = read_top_items(*conn, kTopTracks, year_param, nullptr);
  if (!top_tracks) return tl::unexpected(top_tracks.error());
  stats.topTracks = std::move(*top_tracks);
  auto top_artists = read_top_items(*conn, kTopArtists, year_param, "Top Artist");
  if (!top_artists) return tl::unexpected(top_artists.error());
  stats.topArtists = std::move(*top_artists);

  stats.topHour = read_top_hour(*conn, year_param);
  auto months = read_monthly_minutes(*conn, year_param);
  if (!months) return tl::unexpected(months.error());
  stats.monthlyMinutes = *months;

  Persona persona = listening_persona(stats.losslessPercentage, stats.topHour);
  stats.listeningPersona = persona.name;
  stats.personaDescription = persona.description;
  return stats;
}

}  // namespace morvanta
