#include "spotify_import/csv_import.h"

#include "common/number_text.h"
#include "common/text_lines.h"
#include "common/unicode_text.h"
#include "common/uuid.h"

namespace morvanta::spotify_import {

namespace {

constexpr std::string_view kDescription = "Imported from Spotify CSV \u2022 Ad-Free C++ Playback";
constexpr std::uint64_t kUnknownDurationMs = 200000;

bool is_blank(std::string_view line) { return trim_white_space(line).empty(); }

const std::string* field_at(const std::vector<std::string>& fields, std::optional<std::size_t> column) {
  if (!column || *column >= fields.size()) return nullptr;
  return &fields[*column];
}

const std::string* filled_field_at(const std::vector<std::string>& fields, std::optional<std::size_t> column) {
  const std::string* field = field_at(fields, column);
  return field && !field->empty() ? field : nullptr;
}

}  // namespace

std::vector<std::string> split_csv_line(std::string_view line) {
  std::vector<std::string> fields;
  std::string field;
  bool quoted = false;
  auto finish = [&] {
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
    } else if (c == ',' && !quoted) {
      finish();
    } else {
      field += c;
    }
  }
  finish();
  return fields;
}

CsvColumns find_csv_columns(const std::vector<std::string>& header_fields) {
  CsvColumns columns;
  bool title = false, artist = false;
  for (std::size_t i = 0; i < header_fields.size(); ++i) {
    std::string field = to_lower_unicode(header_fields[i]);
    auto contains = [&](std::string_view word) { return field.find(word) != std::string::npos; };
    if (!title && (contains("track name") || field == "title" || field == "name")) {
      columns.title = i;
      title = true;
    }
    if (!artist && contains("artist")) {
      columns.artist = i;
      artist = true;
    }
    if (!columns.album && contains("album")) columns.album = i;
    if (!columns.duration && contains("duration")) columns.duration = i;
  }
  return columns;
}

tl::expected<std::vector<Track>, std::string> read_csv_tracks(std::string_view csv_text, std::string_view playlist_name,
                                                              std::string_view import_key) {
  std::optional<CsvColumns> columns;
  std::vector<Track> tracks;
  std::uint64_t row = 0;
  for_each_line(csv_text, [&](std::string_view line) {
    if (is_blank(line)) return;
    std::vector<std::string> fields = split_csv_line(line);
    if (!columns) {
      columns = find_csv_columns(fields);
      return;
    }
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
  if (!columns) return tl::unexpected(std::string("File CSV kosong."));
  if (tracks.empty()) return tl::unexpected(std::string("Tidak ada lagu yang terbaca dari CSV."));
  return tracks;
}

tl::expected<PlaylistImport, std::string> import_spotify_csv(Database& db, std::string_view csv_text,
                                                             std::string_view playlist_name) {
  auto tracks = read_csv_tracks(csv_text, playlist_name, new_uuid_v4());
  if (!tracks) return tl::unexpected(std::move(tracks.error()));
  std::string_view trimmed_name = trim_white_space(playlist_name);
  return store_playlist_import(db, trimmed_name.empty() ? "Spotify CSV Import" : trimmed_name, kDescription,
                               std::move(*tracks));
}

}  // namespace morvanta::spotify_import
