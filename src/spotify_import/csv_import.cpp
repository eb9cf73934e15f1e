/*
 * Turns the text of a CSV export into tracks and stores them as a new playlist. Reading goes line
 * by line: an optional separator line, then the header, which fixes the separator and the columns
 * for the rest, then one row per line. Columns are found by words in the header, and missing cells
 * get defaults, except that a row without a title is dropped. The database is touched only after
 * the whole text has given at least one track.
 */
#include "spotify_import/csv_import.h"

#include <utility>

#include "common/ascii_text.h"
#include "common/number_text.h"
#include "common/text_lines.h"
#include "common/unicode_text.h"
#include "common/uuid.h"

namespace morvanta::spotify_import {

namespace {

constexpr std::string_view kDescription = "Imported from Spotify CSV \u2022 Ad-Free C++ Playback";
// 3 minutes 20 seconds, used when a row has no duration that can be read.
constexpr std::uint64_t kUnknownDurationMs = 200000;

bool is_blank(std::string_view line) { return trim_white_space(line).empty(); }

// Null when the header gave no such column or the row is too short for it. The pointer is valid
// only as long as `fields`.
const std::string* field_at(const std::vector<std::string>& fields, std::optional<std::size_t> column) {
  if (!column || *column >= fields.size()) return nullptr;
  return &fields[*column];
}

// Treats an empty cell like a missing one, so the caller's defaults apply to both.
const std::string* filled_field_at(const std::vector<std::string>& fields, std::optional<std::size_t> column) {
  const std::string* field = field_at(fields, column);
  return field && !field->empty() ? field : nullptr;
}

// "Artist URI(s)", "Album ID", "Spotify - id": a field whose words include a URI or an id.
bool is_identifier_field(std::string_view lowered_field) {
  // Bytes from 0x80 up count as letters, so "idée" is one word and not "id" followed by something
  // else. Whole words are compared, so "video" does not match either.
  auto in_word = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || (c & 0x80) != 0; };
  std::size_t at = 0;
  while (at < lowered_field.size()) {
    std::size_t end = at;
    while (end < lowered_field.size() && in_word(lowered_field[end])) ++end;
    std::string_view word = lowered_field.substr(at, end - at);
    if (word == "uri" || word == "uris" || word == "id" || word == "ids") return true;
    // Steps over the one character that ended the word; past the end of the text, the loop stops.
    at = end + 1;
  }
  return false;
}

// The column a rule falls back to, unless the header names a URI or id there.
std::optional<std::size_t> fallback_column(const std::vector<std::string>& header_fields, std::size_t column) {
  // A column beyond the header's end is still returned; field_at() answers null for rows that do
  // not reach it.
  if (column < header_fields.size() && is_identifier_field(to_lower_unicode(header_fields[column])))
    return std::nullopt;
  return column;
}

// The byte-order mark that spreadsheets write before the header ("CSV UTF-8").
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Excel's first line "sep=;" names the separator of the lines after it.
std::optional<char> separator_line(std::string_view line) {
  if (line.size() < 5 || !equals_ascii_nocase(line.substr(0, 4), "sep=")) return std::nullopt;
  std::string_view rest = line.substr(4);
  // A single character is not trimmed, because a tab is a valid separator and trimming would
  // remove it. "sep=; " still gives ';'.
  if (rest.size() > 1) rest = trim_white_space(rest);
  // A quote already groups fields, and a byte from 0x80 up is only part of a character.
  if (rest.size() != 1 || rest[0] == '"' || static_cast<unsigned char>(rest[0]) >= 0x80) return std::nullopt;
  return rest[0];
}

}  // namespace

// With a comma, the line a,"b, ""c""",d gives three fields: a, then b, "c", then d. A quote may
// open anywhere in a field, and one left open runs to the end of the line.
std::vector<std::string> split_csv_line(std::string_view line, char separator) {
  std::vector<std::string> fields;
  std::string field;
  bool quoted = false;
  auto finish = [&] {
    // Trimming comes after the quotes are removed, so spaces at the edges inside quotes go as
    // well.
    fields.emplace_back(trim_white_space(field));
    field.clear();
  };
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == '"' && !quoted) {
      quoted = true;
    } else if (c == '"') {
      if (i + 1 < line.size() && line[i + 1] == '"') {
        field += '"';
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == separator && !quoted) {
      finish();
    } else {
      field += c;
    }
  }
  // The last field has no separator after it. "a," therefore gives two fields, and an empty line
  // gives one empty field.
  finish();
  return fields;
}

char detect_csv_separator(std::string_view header_line) {
  std::size_t commas = 0, semicolons = 0, tabs = 0;
  bool quoted = false;
  for (char c : header_line) {
    // A doubled quote flips this twice and so leaves the state as it was.
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    commas += c == ',';
    semicolons += c == ';';
    tabs += c == '\t';
  }
  // Ties go to the comma first, then to the semicolon: two semicolons and two tabs without commas
  // give ';'.
  if (semicolons > commas && semicolons >= tabs) return ';';
  if (tabs > commas && tabs > semicolons) return '\t';
  return ',';
}

CsvColumns find_csv_columns(const std::vector<std::string>& header_fields) {
  CsvColumns columns;
  bool title = false;
  // The first field of a kind, or the first of them that holds "name".
  struct Pick {
    std::optional<std::size_t> column;
    bool named = false;
    void offer(std::size_t i, bool has_name) {
      // For "Artist URI", "Artist", "Artist Name", the first is never offered, the second is taken
      // for now, and the third replaces it and stays, whatever follows.
      if (named || (column && !has_name)) return;
      column = i;
      named = has_name;
    }
  } artist, album;
  for (std::size_t i = 0; i < header_fields.size(); ++i) {
    std::string field = to_lower_unicode(header_fields[i]);
    auto contains = [&](std::string_view word) { return field.find(word) != std::string::npos; };
    if (!title && (contains("track name") || field == "title" || field == "name")) {
      columns.title = i;
      title = true;
    }
    bool names_something = !is_identifier_field(field);
    bool has_name = contains("name");
    if (names_something && contains("artist") && !contains("album")) artist.offer(i, has_name);
    if (names_something && contains("album") && !contains("artist")) album.offer(i, has_name);
    if (!columns.duration && contains("duration")) columns.duration = i;
  }
  // Assigned even when the fallback is empty, since CsvColumns starts with column 1 as the title.
  if (!title) columns.title = fallback_column(header_fields, 1);
  columns.artist = artist.column ? artist.column : fallback_column(header_fields, 3);
  // No fallback here: without an album column, read_csv_tracks() uses the playlist's name.
  columns.album = album.column;
  return columns;
}

tl::expected<std::vector<Track>, std::string> read_csv_tracks(std::string_view csv_text, std::string_view playlist_name,
                                                              std::string_view import_key) {
  if (csv_text.starts_with(kByteOrderMark)) csv_text.remove_prefix(kByteOrderMark.size());
  std::optional<CsvColumns> columns;
  std::optional<char> separator;
  bool first_line = true;
  std::vector<Track> tracks;
  std::uint64_t row = 0;
  for_each_line(csv_text, [&](std::string_view line) {
    if (is_blank(line)) return;
    // Only the first line that is not blank can name the separator; a later "sep=;" is read as
    // data. When it names none, `separator` stays empty and the header decides.
    if (std::exchange(first_line, false) && (separator = separator_line(line))) return;
    if (!columns) {
      if (!separator) separator = detect_csv_separator(line);
      columns = find_csv_columns(split_csv_line(line, *separator));
      return;
    }
    std::vector<std::string> fields = split_csv_line(line, *separator);
    // Counted before the title check, so a skipped row leaves a gap in the ids. Row 0 titled
    // "Hello" with the key "k" becomes "sp_csv_0_5_k".
    std::uint64_t number = row++;
    const std::string* title = filled_field_at(fields, columns->title);
    if (!title) return;
    const std::string* artist = filled_field_at(fields, columns->artist);
    const std::string* album = filled_field_at(fields, columns->album);
    const std::string* duration = field_at(fields, columns->duration);
    std::string id = "sp_csv_" + std::to_string(number) + "_" + std::to_string(title->size()) + "_";
    id += import_key;
    tracks.push_back(imported_track(std::move(id), *title, artist ? *artist : "Unknown Artist",
                                    album ? *album : std::string(playlist_name),
                                    duration ? parse_unsigned_decimal(*duration).value_or(kUnknownDurationMs)
                                             : kUnknownDurationMs,
                                    ""));
  });
  // No header was found: the text was empty, blank or just a separator line. The next error means
  // a header without any titled row.
  if (!columns) return tl::unexpected(std::string("File CSV kosong."));
  if (tracks.empty()) return tl::unexpected(std::string("Tidak ada lagu yang terbaca dari CSV."));
  return tracks;
}

tl::expected<PlaylistImport, std::string> import_spotify_csv(Database& db, std::string_view csv_text,
                                                             std::string_view playlist_name) {
  // A fresh UUID as the key keeps the ids apart when the same file is imported twice.
  auto tracks = read_csv_tracks(csv_text, playlist_name, new_uuid_v4());
  if (!tracks) return tl::unexpected(std::move(tracks.error()));
  std::string_view trimmed_name = trim_white_space(playlist_name);
  return store_playlist_import(db, trimmed_name.empty() ? "Spotify CSV Import" : trimmed_name, kDescription,
                               std::move(*tracks));
}

}  // namespace morvanta::spotify_import
