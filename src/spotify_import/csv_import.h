#pragma once
// Importing a playlist from the CSV text of a Spotify export: columns found by the
// header's words, one track per row with a title.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "db/database.h"
#include "db/track.h"
#include "spotify_import/playlist_import.h"

namespace morvanta::spotify_import {

// The fields of one line, each trimmed; quotes group separators, "" is a quote inside quotes.
std::vector<std::string> split_csv_line(std::string_view line, char separator = ',');

// The separator a header line uses: the most frequent of comma, semicolon and tab
// outside quotes (spreadsheets in many locales write semicolons); a comma when none.
char detect_csv_separator(std::string_view header_line);

// The 0-based column of each field, found by the header's words. Artist and album
// prefer a field holding "name"; a URI or id column never names either, nor does an
// album-artist column the artist or the album. Title and artist fall back to columns
// 1 and 3 unless the header names a URI or id there; without a title column no row
// has a title.
struct CsvColumns {
  std::optional<std::size_t> title = 1;
  std::optional<std::size_t> artist = 3;
  std::optional<std::size_t> album;
  std::optional<std::size_t> duration;
};
CsvColumns find_csv_columns(const std::vector<std::string>& header_fields);

// The tracks of every row with a title. A byte-order mark before the text and a first
// line "sep=X" (as Excel writes them) are skipped; the latter names the separator. `import_key` makes the ids of this import
// its own: "sp_csv_{row}_{title bytes}_{import_key}".
tl::expected<std::vector<Track>, std::string> read_csv_tracks(std::string_view csv_text, std::string_view playlist_name,
                                                              std::string_view import_key);

tl::expected<PlaylistImport, std::string> import_spotify_csv(Database& db, std::string_view csv_text,
                                                             std::string_view playlist_name);

}  // namespace morvanta::spotify_import
