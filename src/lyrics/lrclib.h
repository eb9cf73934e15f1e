#pragma once
// LRCLIB's lyrics records, their readers, and the pure steps that turn them into
// Lyrics: LRC line parsing, plain-text lines, the ordering of search results and
// the encoder for query values. Nothing here touches the network.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "lyrics/lyrics.h"

namespace morvanta::lyrics {

struct LrcLibResponse {
  std::optional<std::string> syncedLyrics;  // LRC text
  std::optional<std::string> plainLyrics;
  std::optional<double> duration;  // seconds
  bool operator==(const LrcLibResponse&) const = default;
};

// The body of an exact lookup: one record (an object, or an array of the three
// fields in order).
tl::expected<LrcLibResponse, std::string> parse_lrclib_response(std::string_view body);
// The body of a search: an array of records; one bad record fails the list.
tl::expected<std::vector<LrcLibResponse>, std::string> parse_lrclib_results(std::string_view body);

// Timed lines from the LRC text when any line carries a time tag, else the plain lines.
Lyrics parse_lrc(LrcLibResponse record);
// One untimed line per line of the text (a final line feed starts no extra line).
std::vector<LyricLine> plain_lyrics_lines(std::string_view text);

// Stable: records with synchronised lyrics first, then nearest to the target duration.
void sort_lrclib_results(std::vector<LrcLibResponse>& results, std::optional<std::uint64_t> target_seconds);

// Percent-encoding of a query value: only A-Z a-z 0-9 - . _ ~ stay, a blank is %20.
std::string url_encode(std::string_view text);

}  // namespace morvanta::lyrics
