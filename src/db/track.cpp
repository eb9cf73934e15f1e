/*
 * Moves a Track between database row, struct and JSON text. Rows become tracks by column position
 * in track_from_row, tracks become JSON in write_track_json, and read_track goes back from JSON
 * through the table in field_specs. query_tracks_json joins the first two steps row by row. They
 * share one order of fifteen fields, so a new field has to be added to the writer, the table with
 * its counts, the row reader and the column list together.
 */
#include "db/track.h"

#include <array>
#include <functional>

#include <sqlite3.h>

#include "common/json_read.h"
#include "common/json_write.h"
#include "common/utf8_text.h"

namespace morvanta {

// All fifteen keys are written, also for empty optionals, under the names that field_specs
// accepts.
void write_track_json(std::string& out, const Track& t) {
  using namespace json;
  out += '{';
  write_key(out, "id", true);
  write_string(out, t.id);
  write_key(out, "title");
  write_string(out, t.title);
  write_key(out, "artist");
  write_string(out, t.artist);
  write_key(out, "album");
  write_string(out, t.album);
  write_key(out, "durationMs");
  write_u64(out, t.durationMs);
  write_key(out, "coverUrl");
  write_string(out, t.coverUrl);
  write_key(out, "source");
  write_string(out, t.source);
  write_key(out, "qualityTier");
  write_string(out, t.qualityTier);
  write_key(out, "codec");
  write_string(out, t.codec);
  auto write_number = [](std::string& o, std::uint64_t n) { write_u64(o, n); };
  write_key(out, "sampleRate");
  write_optional(out, t.sampleRate, write_number);
  write_key(out, "bitDepth");
  write_optional(out, t.bitDepth, write_number);
  write_key(out, "bitrateKbps");
  write_optional(out, t.bitrateKbps, write_number);
  write_key(out, "localPath");
  write_optional(out, t.localPath, [](std::string& o, const std::string& s) { write_string(o, s); });
  write_key(out, "isDownloaded");
  write_bool(out, t.isDownloaded);
  write_key(out, "isLiked");
  write_bool(out, t.isLiked);
  out += '}';
}

void write_track_array_json(std::string& out, const std::vector<Track>& tracks) {
  json::write_array(out, tracks, write_track_json);
}

namespace {

// The keys, punctuation and numbers of one track's object, at their longest.
constexpr std::size_t kTrackJsonFrame = 320;

// Room for the whole answer in one allocation (texts that need escapes grow it further):
// a list with covers inline runs to megabytes.
std::size_t json_size_hint(const std::vector<Track>& tracks) {
  // Starts with the two brackets. One track with 80 bytes of text gives 2 + 320 + 80 = 402.
  std::size_t size = 2;
  for (const Track& t : tracks)
    size += kTrackJsonFrame + t.id.size() + t.title.size() + t.artist.size() + t.album.size() + t.coverUrl.size() +
            t.source.size() + t.qualityTier.size() + t.codec.size() + (t.localPath ? t.localPath->size() : 0);
  return size;
}

}  // namespace

std::string tracks_to_json(std::vector<Track> tracks) {
  std::string out;
  out.reserve(json_size_hint(tracks));
  write_track_array_json(out, tracks);
  return out;
}

std::string track_to_json(const Track& track) {
  return json::json_text(track, write_track_json);
}

namespace {

using Setter = std::function<tl::expected<void, std::string>(Track&, const json::Value&)>;

// Makes a setter from a JSON reader and a pointer to a Track member. The member is assigned after
// the read has succeeded, so a failed read leaves it as it was and passes its error up.
template <class Reader, class Field>
Setter field_setter(Reader read, Field field) {
  return [read, field](Track& t, const json::Value& v) -> tl::expected<void, std::string> {
    auto r = read(v);
    if (!r) return tl::unexpected(std::move(r.error()));
    t.*field = std::move(*r);
    return {};
  };
}

template <class Reader, class Field>
Setter optional_setter(Reader read, Field field) {
  return field_setter([read](const json::Value& v) { return json::read_optional(v, read); }, field);
}

struct FieldSpec {
  const char* key;
  bool required;
  Setter set;
};

// Built once, on the first call. An entry's index is its position in the array form and its slot
// in seen, so reordering entries changes what an array means, and the count must match the size of
// seen. The four entries not required are the optional members.
const std::array<FieldSpec, 15>& field_specs() {
  using namespace json;
  static const std::array<FieldSpec, 15> specs{{
      {"id", true, field_setter(read_string, &Track::id)},
      {"title", true, field_setter(read_string, &Track::title)},
      {"artist", true, field_setter(read_string, &Track::artist)},
      {"album", true, field_setter(read_string, &Track::album)},
      {"durationMs", true, field_setter(read_u64, &Track::durationMs)},
      {"coverUrl", true, field_setter(read_string, &Track::coverUrl)},
      {"source", true, field_setter(read_string, &Track::source)},
      {"qualityTier", true, field_setter(read_string, &Track::qualityTier)},
      {"codec", true, field_setter(read_string, &Track::codec)},
      {"sampleRate", false, optional_setter(read_u32, &Track::sampleRate)},
      {"bitDepth", false, optional_setter(read_u8, &Track::bitDepth)},
      {"bitrateKbps", false, optional_setter(read_u32, &Track::bitrateKbps)},
      {"localPath", false, optional_setter(read_string, &Track::localPath)},
      {"isDownloaded", true, field_setter(read_bool, &Track::isDownloaded)},
      {"isLiked", true, field_setter(read_bool, &Track::isLiked)},
  }};
  return specs;
}

constexpr const char* kExpected = "struct Track";
constexpr const char* kExpectedArray = "struct Track with 15 elements";

}  // namespace

tl::expected<Track, std::string> read_track(const json::Value& value) {
  const auto& specs = field_specs();
  Track track;
  if (value.is_array()) {
    const auto& items = value.as_array();
    if (items.size() != specs.size()) {
      // Positions are read in order: a shorter array fails at the first missing one,
      // a longer one after all fifteen have been read.
      std::size_t n = std::min(items.size(), specs.size());
      // A bad value is reported before a wrong length: three elements with a faulty second fail on
      // the second, three good ones on the length 3.
      for (std::size_t i = 0; i < n; ++i)
        if (auto ok = specs[i].set(track, items[i]); !ok) return tl::unexpected(ok.error());
      if (items.size() < specs.size()) return tl::unexpected(json::invalid_length(items.size(), kExpectedArray));
      return tl::unexpected(json::invalid_length(items.size(), "fewer elements in array"));
    }
    for (std::size_t i = 0; i < specs.size(); ++i)
      if (auto ok = specs[i].set(track, items[i]); !ok) return tl::unexpected(ok.error());
    return track;
  }
  if (!value.is_object()) return tl::unexpected(json::invalid_type(value, kExpected));

  // Keys may come in any order. An unknown key matches no entry and is skipped; a repeated one is
  // refused before its value is read.
  std::array<bool, 15> seen{};
  for (const auto& [key, member] : value.as_object()) {
    for (std::size_t i = 0; i < specs.size(); ++i) {
      if (key != specs[i].key) continue;
      if (seen[i]) return tl::unexpected(json::duplicate_field(key));
      seen[i] = true;
      if (auto ok = specs[i].set(track, member); !ok) return tl::unexpected(ok.error());
      break;
    }
  }
  // Runs after the members, so a bad value or a duplicate is reported first. Of several missing
  // keys the first in table order is named: {} fails on "id".
  for (std::size_t i = 0; i < specs.size(); ++i)
    if (specs[i].required && !seen[i]) return tl::unexpected(json::missing_field(specs[i].key));
  return track;
}

namespace {

// The type is checked first because sqlite3_column_text would turn a number into text. The pointer
// belongs to SQLite and does not outlast the row, so the bytes are copied, by count so that
// embedded zeros survive.
std::optional<std::string> column_text(sqlite3_stmt* row, int col) {
  if (sqlite3_column_type(row, col) != SQLITE_TEXT) return std::nullopt;
  auto* p = reinterpret_cast<const char*>(sqlite3_column_text(row, col));
  int n = sqlite3_column_bytes(row, col);
  std::string s(p ? p : "", static_cast<std::size_t>(n));
  // Text that is not valid UTF-8 cannot be read as text.
  if (!is_valid_utf8(s)) return std::nullopt;
  return s;
}

// A NULL, a real or a text gives nothing instead of SQLite's converted number.
std::optional<std::int64_t> column_int(sqlite3_stmt* row, int col) {
  if (sqlite3_column_type(row, col) != SQLITE_INTEGER) return std::nullopt;
  return sqlite3_column_int64(row, col);
}

}  // namespace

// A default replaces a column that is NULL, of another type or not valid UTF-8; a stored "" stays
// "". Extra columns in a query must come after the first fifteen.
Track track_from_row(sqlite3_stmt* row) {
  Track t;
  t.id = column_text(row, 0).value_or("");
  t.title = column_text(row, 1).value_or("");
  t.artist = column_text(row, 2).value_or("");
  t.album = column_text(row, 3).value_or("");
  t.durationMs = static_cast<std::uint64_t>(column_int(row, 4).value_or(0));
  t.coverUrl = column_text(row, 5).value_or("");
  t.source = column_text(row, 6).value_or("ytmusic");
  t.qualityTier = column_text(row, 7).value_or("HIGH");
  t.codec = column_text(row, 8).value_or("OPUS");
  if (auto v = column_int(row, 9)) t.sampleRate = static_cast<std::uint32_t>(*v);
  if (auto v = column_int(row, 10)) t.bitDepth = static_cast<std::uint8_t>(*v);
  if (auto v = column_int(row, 11)) t.bitrateKbps = static_cast<std::uint32_t>(*v);
  t.localPath = column_text(row, 12);
  t.isDownloaded = column_int(row, 13).value_or(0) != 0;
  t.isLiked = column_int(row, 14).value_or(0) != 0;
  return t;
}

tl::expected<std::string, std::string> query_tracks_json(sql::Connection& conn, std::string_view sql,
                                                         const std::vector<sql::Param>& params) {
  std::string out = "[";
  auto done = conn.for_each_row(sql, params, [&](sql::Statement& row) {
    // A size of 1 means that just the bracket is there, so the comma goes before each row but the
    // first, and no rows give "[]".
    if (out.size() > 1) out += ',';
    write_track_json(out, track_from_row(row.raw()));
  });
  // A failure partway drops the text built so far, so callers never get half a list.
  if (!done) return tl::unexpected(done.error());
  out += ']';
  return out;
}

}  // namespace morvanta
