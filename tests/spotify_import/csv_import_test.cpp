// The CSV import: the line splitter, the header's columns, the rows' tracks, and the
// import into the library store.
#include <gtest/gtest.h>

#include <tuple>

#include "spotify_import/csv_import.h"
#include "fixture_text.h"
#include "test_support.h"

namespace morvanta::spotify_import {
namespace {

// Takes a bare file name; the slash after the IMPORT_FIXTURES folder is added here.
std::string fixture(const std::string& name) {
  return test_support::fixture_text(std::string(IMPORT_FIXTURES) + "/" + name);
}

// A quote toggles the quoted state wherever it stands, so `ab"c,d"e,f` gives `abc,de` and `f`, and
// a quote left open runs to the end of the line. Inside quotes a doubled quote is one literal
// quote: `"a"""` reads as `a"`. An empty line still gives one empty field, and a trailing comma
// adds one more. Trimming covers the no-break and ideographic spaces as well as ASCII ones.
TEST(SplitCsvLineTest, QuotesGroupCommasAndEveryFieldIsTrimmed) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"", {""}},
      {"a,b,c", {"a", "b", "c"}},
      {"a,,c,", {"a", "", "c", ""}},
      {" a , b ", {"a", "b"}},
      {R"("Hello, ""World""",x)", {R"(Hello, "World")", "x"}},
      {R"(ab"c,d"e,f)", {"abc,de", "f"}},
      {R"("open, never closed)", {"open, never closed"}},
      {R"("" ,"")", {"", ""}},
      {R"("a""")", {R"(a")"}},
      {"\u00a0caf\u00e9\u3000,x", {"caf\u00e9", "x"}},
  };
  for (const auto& [line, fields] : cases) EXPECT_EQ(split_csv_line(line), fields) << line;
}

// Title and artist fall back to positions 1 and 3 when no header matches, while album and duration
// have no fallback and stay empty. The fallback does not look at the header's length: an empty
// header still answers 1 and 3, so whoever reads a row by these indexes must allow for fields that
// are not there.
TEST(FindCsvColumnsTest, MatchesTheHeadersWords) {
  // Indexes are zero-based; nullopt means that no column may be used, which differs from an index
  // past the end of a row.
  struct Case {
    std::vector<std::string> header;
    std::optional<std::size_t> title, artist, album, duration;
  };
  // Words are matched whole: "Artist ID" is passed over as an id column, but "Artistid" is one
  // word and is taken as the artist. "Title (original)" does not count as a title, so that header
  // falls back to column 1, "Performer". A fallback that lands on a URI or id column is dropped:
  // with "Spotify - id" at position 3 the artist is nullopt.
  const Case cases[] = {
      {{"Track URI", "Track Name", "Artist Name(s)", "Album Name", "Duration (ms)"}, 1, 2, 3, 4},
      {{"TITLE", "ARTIST", "x"}, 0, 1, std::nullopt, std::nullopt},
      {{"Title (original)", "Performer", "x", "y"}, 1, 3, std::nullopt, std::nullopt},
      {{"Album Artist", "Name", "Artist", "Track Duration"}, 1, 2, std::nullopt, 3},
      {{"\u00c4LBUM", "name"}, 1, 3, std::nullopt, std::nullopt},
      {{}, 1, 3, std::nullopt, std::nullopt},
      // Exportify's classic layout: URI columns come before the names.
      {{"Track URI", "Track Name", "Artist URI(s)", "Artist Name(s)", "Album URI", "Album Name",
        "Album Artist URI(s)", "Album Artist Name(s)", "Album Release Date", "Track Duration (ms)"},
       1, 3, 5, 9},
      // TuneMyMusic's layout.
      {{"Track name", "Artist name", "Album", "Playlist name", "Type", "ISRC", "Spotify - id"}, 0, 1, 2, std::nullopt},
      {{"Artist ID", "Album Id", "Title", "Artist", "Album"}, 2, 3, 4, std::nullopt},
      {{"Title", "Album URI", "Album Artist Name(s)"}, 0, 3, std::nullopt, std::nullopt},
      {{"Artistid", "Title", "Artist"}, 1, 0, std::nullopt, std::nullopt},
      // Other columns of a kind before its name column.
      {{"Track Name", "Album Release Date", "Album Name", "Artist Genres", "Artist Name(s)"}, 0, 4, 2, std::nullopt},
      // A fallback never lands on a URI or id column.
      {{"Spotify ID", "Track URI", "Album", "Artist URI", "Performer"}, std::nullopt, std::nullopt, 2, std::nullopt},
      {{"Track Name", "Album", "Genre", "Spotify - id"}, 0, std::nullopt, 1, std::nullopt},
  };
  for (const auto& c : cases) {
    // The empty header among the cases has no first element to name the trace with.
    SCOPED_TRACE(c.header.empty() ? std::string("(empty)") : c.header[0]);
    CsvColumns columns = find_csv_columns(c.header);
    EXPECT_EQ(columns.title, c.title);
    EXPECT_EQ(columns.artist, c.artist);
    EXPECT_EQ(columns.album, c.album);
    EXPECT_EQ(columns.duration, c.duration);
  }
}

// The separator with the highest count outside quotes wins: "Name;Artist, Featured;Album" has two
// semicolons against one comma. A tie goes to the comma, as in "Name,Artist;Album" with one of
// each, and so does a header with no separator at all.
TEST(SplitCsvLineTest, TheHeaderLineNamesTheSeparator) {
  const std::pair<const char*, char> cases[] = {
      {"Track Name,Artist", ','},   {"Track Name;Artist;Album", ';'}, {"Track Name\tArtist", '\t'},
      {"Title", ','},               {"\"a;b;c\",Artist", ','},       {"Name;Artist, Featured;Album", ';'},
      {"Name,Artist;Album", ','},   {"a\tb\tc;d", '\t'},
  };
  for (const auto& [line, separator] : cases) EXPECT_EQ(detect_csv_separator(line), separator) << line;
  // Once another separator is chosen, a comma is ordinary text, so `d,e` stays one field.
  EXPECT_EQ(split_csv_line(R"(a;"b;c";d,e)", ';'), (std::vector<std::string>{"a", "b;c", "d,e"}));
  // A tab is both separator and whitespace here, so fields must be split before they are trimmed.
  // Trimming the line first would drop the two trailing tabs and with them the two empty fields at
  // the end.
  EXPECT_EQ(split_csv_line("a\t b \t\t", '\t'), (std::vector<std::string>{"a", "b", "", ""}));
}

// One set of expectations serves the three files, so the separator must not change any value. The
// second row's artist holds a comma itself and has to come through as one field, in the
// comma-separated file too.
TEST(ReadCsvTracksTest, ReadsExportifysClassicLayoutInEverySeparator) {
  for (const char* name : {"exportify_classic.csv", "exportify_classic_semicolon.csv", "exportify_classic.tsv"}) {
    SCOPED_TRACE(name);
    auto tracks = read_csv_tracks(fixture(name), "Mix", "k");
    ASSERT_TRUE(tracks) << tracks.error();
    ASSERT_EQ(tracks->size(), 2u);
    EXPECT_EQ(tracks->at(0).title, "Never Gonna Give You Up");
    EXPECT_EQ(tracks->at(0).artist, "Rick Astley");
    EXPECT_EQ(tracks->at(0).album, "Whenever You Need Somebody");
    EXPECT_EQ(tracks->at(0).durationMs, 213573u);
    EXPECT_EQ(tracks->at(1).title, "Get Lucky (feat. Pharrell Williams and Nile Rodgers)");
    EXPECT_EQ(tracks->at(1).artist, "Daft Punk,Pharrell Williams");
    EXPECT_EQ(tracks->at(1).album, "Random Access Memories");
    EXPECT_EQ(tracks->at(1).durationMs, 369626u);
  }
}

// As spreadsheets save an export: Excel's "CSV UTF-8" with its byte-order mark, and
// Excel's semicolon layout with the "sep=;" line that names it.
TEST(ReadCsvTracksTest, ReadsTheLayoutsSpreadsheetsWrite) {
  using Row = std::tuple<std::string, std::string, std::string, std::string, std::uint64_t>;
  // An id is sp_csv_, the row's number, the title's length in bytes and the key passed in.
  // "Digital Love" has 12 bytes; the second title has 29 characters but 30 bytes, because its
  // accented letter takes two in UTF-8.
  const std::vector<Row> expected{
      {"sp_csv_0_12_k", "Digital Love", "Daft Punk", "Discovery", 301373},
      {"sp_csv_1_30_k", "Caf\u00e9 del Mar; Energy 52 Remix", "Energy 52", "Mix", 200000},
  };
  for (const char* name : {"excel_utf8_bom.csv", "excel_sep_semicolon.csv"}) {
    SCOPED_TRACE(name);
    auto tracks = read_csv_tracks(fixture(name), "Mix", "k");
    ASSERT_TRUE(tracks) << tracks.error();
    std::vector<Row> rows;
    for (const Track& t : *tracks) rows.emplace_back(t.id, t.title, t.artist, t.album, t.durationMs);
    EXPECT_EQ(rows, expected);
  }
}

// The separator line is recognised after a byte-order mark, in upper case, after blank lines and
// with a CRLF ending. It may also name a character such as `|`. It is then consumed, so the next
// line is the header.
TEST(ReadCsvTracksTest, TheSeparatorLineComesFirstAndWinsOverTheHeader) {
  struct Case {
    const char* text;
    std::vector<std::pair<std::string, std::string>> tracks;  // title, artist
  };
  const Case cases[] = {
      // By its counts the header would be split at commas.
      {"sep=;\nName;Artist, Featured, Guest;Album\nSong;A, B;C\n", {{"Song", "A, B"}}},
      {"\xEF\xBB\xBFSEP=|\r\nTitle|Artist\r\nSong|Band\r\n", {{"Song", "Band"}}},
      {"\n  \nsep=\t\nTitle\tArtist\nSong\tBand\n", {{"Song", "Band"}}},
      // Only the first line names the separator; later it is a row like any other.
      {"Title,Artist\nsep=;,Band\n", {{"sep=;", "Band"}}},
      // Not one separator: the line is the header.
      {"sep=;;\nx;Title\n", {{"Title", "Unknown Artist"}}},
  };
  // In the last case "sep=;;" is itself the header, and its two semicolons make that the
  // separator. No column matches, so the title falls back to position 1, which is "Title" in the
  // row `x;Title`. The artist's position 3 does not exist there, which gives "Unknown Artist".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto tracks = read_csv_tracks(c.text, "", "k");
    ASSERT_TRUE(tracks) << tracks.error();
    std::vector<std::pair<std::string, std::string>> read;
    for (const auto& t : *tracks) read.emplace_back(t.title, t.artist);
    EXPECT_EQ(read, c.tracks);
  }
  // With the separator line consumed no header is left, so this counts as an empty file, not as
  // one without songs.
  auto only_separator = read_csv_tracks("sep=;\n", "", "k");
  ASSERT_FALSE(only_separator);
  EXPECT_EQ(only_separator.error(), "File CSV kosong.");
}

TEST(ReadCsvTracksTest, BuildsOneTrackPerRowWithATitle) {
  auto tracks = read_csv_tracks(fixture("playlist.csv"), " Mix ", "k");
  ASSERT_TRUE(tracks) << tracks.error();
  struct Expected {
    const char* id;
    const char* title;
    const char* artist;
    const char* album;
    std::uint64_t duration_ms;
  };
  // The row number in the id counts rows, not tracks: it goes from 1 to 3 because a row that
  // yields no track still uses up its number. The second track's album is the playlist name with
  // its spaces kept, exactly as it was passed in.
  const Expected expected[] = {
      {"sp_csv_0_14_k", R"(Hello, "World")", "Adele", "25", 295502},
      {"sp_csv_1_16_k", "Blank Line Above", "Two, Artists", " Mix ", 215000},
      {"sp_csv_3_5_k", "Hello", "Other", "Album", 200000},
  };
  // The loop below indexes both lists by the same counter, so a wrong size has to stop the test
  // here.
  ASSERT_EQ(tracks->size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    const Track& t = (*tracks)[i];
    EXPECT_EQ(t.id, expected[i].id);
    EXPECT_EQ(t.title, expected[i].title);
    EXPECT_EQ(t.artist, expected[i].artist);
    EXPECT_EQ(t.album, expected[i].album);
    EXPECT_EQ(t.durationMs, expected[i].duration_ms);
    EXPECT_EQ(t.coverUrl, "");
    EXPECT_EQ(t.codec, "OPUS");
    EXPECT_EQ(t.sampleRate, 48000u);
    EXPECT_EQ(t.bitrateKbps, 256u);
  }
}

// A duration is accepted as plain digits with an optional plus sign. Whatever else the field holds
// becomes 200000 ms: a clock form such as 3:35, a decimal, a negative number, an empty field, or a
// value too large for 64 bits.
TEST(ReadCsvTracksTest, DurationsAndFallbackColumns) {
  const std::pair<const char*, std::uint64_t> durations[] = {
      {"215000", 215000}, {"+215000", 215000}, {"3:35", 200000},  {"215000.0", 200000},
      {"-215000", 200000}, {"", 200000},        {"99999999999999999999", 200000},
  };
  for (const auto& [field, ms] : durations) {
    auto tracks = read_csv_tracks(std::string("name,duration\nSong,") + field + "\n", "", "k");
    ASSERT_TRUE(tracks) << field;
    EXPECT_EQ(tracks->at(0).durationMs, ms) << field;
  }

  // No artist or album column: the fourth field, then the playlist name as given.
  auto fallback = read_csv_tracks("a,Title (original),c,d\r\nx,Song,y,Singer\r\nx,Other,y\r\n", "", "k");
  // The header "Title (original)" is reached through the title fallback to position 1. The first
  // row has a fourth field, "Singer", for the artist; the second row ends after three fields and
  // so gets "Unknown Artist". Neither header nor row may be assumed to have four columns.
  ASSERT_TRUE(fallback) << fallback.error();
  ASSERT_EQ(fallback->size(), 2u);
  EXPECT_EQ(fallback->at(0).title, "Song");
  EXPECT_EQ(fallback->at(0).artist, "Singer");
  EXPECT_EQ(fallback->at(0).album, "");
  EXPECT_EQ(fallback->at(1).artist, "Unknown Artist");
  EXPECT_EQ(fallback->at(1).durationMs, 200000u);
}

// Lines are cut before quotes are looked at, so quoted state does not carry over. `"First` is
// closed by its line's end and has no second field, hence the unknown artist. On the next line the
// quote after `Second` opens a quoted part that swallows the comma.
TEST(ReadCsvTracksTest, MultiLineQuotedFieldsAreReadLineByLine) {
  auto tracks = read_csv_tracks("Track Name,Artist\n\"First\nSecond\",Band\n", "", "k");
  ASSERT_TRUE(tracks) << tracks.error();
  ASSERT_EQ(tracks->size(), 2u);
  EXPECT_EQ(tracks->at(0).title, "First");
  EXPECT_EQ(tracks->at(0).artist, "Unknown Artist");
  // The closing quote opens a new quote on the second line.
  EXPECT_EQ(tracks->at(1).title, "Second,Band");
  EXPECT_EQ(tracks->at(1).artist, "Unknown Artist");
}

// The two messages keep two situations apart: no line with content, where even an ideographic
// space counts as blank, and a header whose rows all lack a title. A title that is a quoted empty
// string or just whitespace counts as lacking.
TEST(ReadCsvTracksTest, EmptyTextsAndTitlelessRowsFail) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "File CSV kosong."},
      {" \n\t\r\n\u3000\n", "File CSV kosong."},
      {"Track Name,Artist\n", "Tidak ada lagu yang terbaca dari CSV."},
      {"Track Name,Artist\n,Band\n\"\",Other\n \t,x\n", "Tidak ada lagu yang terbaca dari CSV."},
  };
  for (const auto& [text, error] : cases) {
    auto tracks = read_csv_tracks(text, "x", "k");
    ASSERT_FALSE(tracks) << text;
    EXPECT_EQ(tracks.error(), error);
  }
}

// GoogleTest builds a new fixture object for each test, so the playlist counts below start from an
// empty database.
class CsvImportTest : public morvanta::testing::DatabaseTest {};

// The playlist's own name is trimmed, and a blank one is replaced by a default. The tracks' album
// fallback uses the name untouched, which is why the album checked below is two spaces.
TEST_F(CsvImportTest, StoresThePlaylistAndKeepsEachImportsTracksApart) {
  auto first = import_spotify_csv(*db_, "Track Name,Artist\nSame,A\nSame,B\n", "  ");
  ASSERT_TRUE(first) << first.error();
  EXPECT_EQ(first->playlist.name, "Spotify CSV Import");
  EXPECT_EQ(first->playlist.description, "Imported from Spotify CSV \u2022 Ad-Free C++ Playback");
  EXPECT_EQ(first->playlist.coverUrl, "");
  ASSERT_EQ(first->tracks.size(), 2u);
  EXPECT_EQ(first->tracks[0].album, "  ");
  // Both titles are four bytes long, so within one import the row number is what separates these
  // ids.
  EXPECT_TRUE(first->tracks[0].id.starts_with("sp_csv_0_4_")) << first->tracks[0].id;
  EXPECT_TRUE(first->tracks[1].id.starts_with("sp_csv_1_4_")) << first->tracks[1].id;

  auto second = import_spotify_csv(*db_, "Track Name,Artist\nSong,C\n", " Second ");
  ASSERT_TRUE(second) << second.error();
  EXPECT_EQ(second->playlist.name, "Second");
  // "Same" and "Song" are both four bytes long and both in row 0, so the ids share the start
  // sp_csv_0_4_. Just the key made for each import tells them apart; without it the second import
  // would reuse the first one's track id.
  EXPECT_NE(second->tracks[0].id, first->tracks[0].id);

  // The later import leaves the earlier playlist's tracks as they were.
  auto stored_first = get_playlist_tracks(*db_, first->playlist.id);
  ASSERT_TRUE(stored_first) << stored_first.error();
  ASSERT_EQ(stored_first->size(), 2u);
  EXPECT_EQ(stored_first->at(0).title, "Same");
  EXPECT_EQ(stored_first->at(0).artist, "A");
  EXPECT_EQ(stored_first->at(1).artist, "B");
  // The limit covers the whole id, so a longer key per import would have to fit within it.
  for (const auto& t : *stored_first) EXPECT_LE(t.id.size(), 64u);

  // The failed import must not leave an empty playlist behind: the count stays at the two stored
  // before.
  auto none = import_spotify_csv(*db_, "\n\n", "x");
  ASSERT_FALSE(none);
  EXPECT_EQ(get_playlists(*db_)->size(), 2u);
}

}  // namespace
}  // namespace morvanta::spotify_import
