#pragma once
// Pure parsers for the localised texts of the service's answers (view counts,
// durations, album kinds, durations in words) and small helpers over rich-text runs.
// All are thread-safe; the two fixed patterns are compiled once on first use.

#include <re2/re2.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/unicode_text.h"
#include "tubelink/album_type.h"
#include "tubelink/language.h"
#include "tubelink/models/linked_text.h"

namespace tubelink {

// ‘1.2M views’ -> 1200000 in en, ‘1,2 Mio. Aufrufe’ in de, ‘No views’ -> 0. On failure
// appends "could not parse numstr `{text}`" to `warnings` and answers none.
std::optional<std::uint64_t> parse_large_number(std::string_view text, LanguageCode language,
                                                std::vector<std::string>& warnings);

// ‘3:45’ -> 225, ‘1:02:03’ or ‘1.02.03’ -> 3723; none without an h:mm:ss-like part.
std::optional<std::uint32_t> parse_duration_text(std::string_view text);

// The album type named by the whole (trimmed, lower-cased) text; `Album` when unknown.
AlbumType lookup_album_type(std::string_view text, LanguageCode language);

// The ASCII digits of the text read as one number (‘© 2019’ -> 2019); none on overflow.
std::optional<std::uint16_t> parse_digits_u16(std::string_view text);
std::optional<std::uint64_t> parse_digits_u64(std::string_view text);

// "(?:(\d+)[:.])?(\d{1,2})[:.](\d{2})" with Unicode digits.
const re2::RE2& duration_pattern();
// "^https://i.ytimg.com/vi/([A-Za-z0-9_-]{11})/": the video id of a thumbnail address.
const re2::RE2& thumbnail_video_id_pattern();

using morvanta::to_lower_unicode;

std::optional<std::pair<std::string, std::string>> channel_ref_from_run(LinkedText run);  // (id, name)
std::optional<std::pair<std::string, std::string>> find_channel_ref(std::vector<LinkedText> runs);
std::optional<std::string> channel_handle_from_runs(const std::optional<std::vector<LinkedText>>& runs);
std::optional<std::string> channel_handle_or_runs(std::optional<std::string> handle,
                                                  const std::optional<std::vector<LinkedText>>& runs);
std::optional<bool> starts_with_youtube(const std::optional<LinkedText>& run);

std::optional<std::uint64_t> first_run_number(const std::optional<std::vector<LinkedText>>& runs, LanguageCode language,
                                              std::vector<std::string>& warnings);
std::optional<AlbumType> first_run_album_type(const std::optional<std::vector<LinkedText>>& runs,
                                              LanguageCode language);
std::optional<std::uint16_t> first_run_digits_u16(const std::optional<std::vector<LinkedText>>& runs);
std::optional<std::uint64_t> first_run_digits_u64(const std::optional<std::vector<LinkedText>>& runs);

// Groups of runs between " • " separators; empty groups are dropped.
std::vector<std::vector<LinkedText>> split_text_runs(std::vector<LinkedText> runs);

// The text without its first four bytes when it is longer than three and starts with them.
std::string strip_id_prefix(std::string_view text, std::string_view prefix);

}  // namespace tubelink
