/*
 * Turns LRCLIB's JSON into records and records into Lyrics. A body is parsed to a JSON value,
 * which read_record checks field by field, handing the first error back as text. parse_lrc then
 * prefers timed lines and falls back to the plain text, while sort_lrclib_results orders the
 * records of a search. The functions share no state and work only on what they are given.
 */
#include "lyrics/lrclib.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/json_read.h"
#include "common/json_value.h"
#include "common/number_text.h"
#include "common/text_lines.h"
#include "common/unicode_text.h"

namespace morvanta::lyrics {

namespace {

using json::ReadResult;

// Null gives an empty optional, the same as a key that is absent; an empty string stays a present
// value.
ReadResult<std::optional<std::string>> read_text_field(const json::Value& v) {
  if (v.is_null()) return std::optional<std::string>{};
  if (!v.is_string()) return tl::unexpected(json::invalid_type(v, "a string"));
  return std::optional<std::string>{v.as_string()};
}

ReadResult<std::optional<double>> read_duration_field(const json::Value& v) {
  if (v.is_null()) return std::optional<double>{};
  if (!v.is_number()) return tl::unexpected(json::invalid_type(v, "f64"));
  return std::optional<double>{v.as_number()};
}

ReadResult<LrcLibResponse> read_record(const json::Value& v) {
  LrcLibResponse record;
  if (v.is_array()) {
    const json::Array& fields = v.as_array();
    if (fields.size() < 3) return tl::unexpected(json::invalid_length(fields.size(), "struct LrcLibResponse with 3 elements"));
    if (fields.size() > 3) return tl::unexpected(std::string("trailing characters"));
    auto synced = read_text_field(fields[0]);
    if (!synced) return tl::unexpected(synced.error());
    auto plain = read_text_field(fields[1]);
    if (!plain) return tl::unexpected(plain.error());
    auto duration = read_duration_field(fields[2]);
    if (!duration) return tl::unexpected(duration.error());
    return LrcLibResponse{std::move(*synced), std::move(*plain), *duration};
  }
  if (!v.is_object()) return tl::unexpected(json::invalid_type(v, "struct LrcLibResponse"));
  // A key counts as seen even when its value was null, so a second occurrence is refused whatever
  // the first one held. Unknown keys are skipped, and a key that never comes leaves its field
  // empty.
  bool seen_synced = false, seen_plain = false, seen_duration = false;
  for (const json::Member& member : v.as_object()) {
    const std::string& key = member.first;
    bool* seen = key == "syncedLyrics" ? &seen_synced
                 : key == "plainLyrics" ? &seen_plain
                 : key == "duration"    ? &seen_duration
                                        : nullptr;
    if (!seen) continue;
    if (*seen) return tl::unexpected(json::duplicate_field(key));
    *seen = true;
    if (key == "duration") {
      auto duration = read_duration_field(member.second);
      if (!duration) return tl::unexpected(duration.error());
      record.duration = *duration;
    } else {
      auto text = read_text_field(member.second);
      if (!text) return tl::unexpected(text.error());
      (key == "syncedLyrics" ? record.syncedLyrics : record.plainLyrics) = std::move(*text);
    }
  }
  return record;
}

// "[mm:ss.xx]text": the time in milliseconds and the text, or nothing for any other line.
std::optional<LyricLine> read_lrc_line(std::string_view raw) {
  std::string_view line = trim_white_space(raw);
  if (line.empty() || line.front() != '[') return std::nullopt;
  std::size_t close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  // Only the first tag is read as a time: "[00:10.00][00:20.00]la" gives one line at 10000 ms
  // whose text is "[00:20.00]la".
  std::string_view tag = line.substr(1, close - 1);
  std::string_view text = trim_white_space(line.substr(close + 1));

  std::size_t colon = tag.find(':');
  // Exactly one colon is required, so "01:02:03" is no time tag. A tag such as "ti:Song" passes
  // here and is dropped when its minutes fail to parse.
  if (colon == std::string_view::npos || tag.find(':', colon + 1) != std::string_view::npos) return std::nullopt;
  auto minutes = parse_unsigned_decimal(tag.substr(0, colon));
  if (!minutes) return std::nullopt;
  std::string_view seconds_part = tag.substr(colon + 1);
  std::size_t dot = seconds_part.find('.');
  // Without a dot the count is npos, which takes the whole part.
  auto seconds = parse_unsigned_decimal(seconds_part.substr(0, dot));
  if (!seconds) return std::nullopt;
  std::uint64_t fraction_ms = 0;
  if (dot != std::string_view::npos) {
    std::string_view fraction = seconds_part.substr(dot + 1);
    fraction = fraction.substr(0, fraction.find('.'));
    // Two digits are hundredths, three are milliseconds: "01:02.34" gives 60000 + 2000 + 340 =
    // 62340. A fraction of another length counts as zero and is not parsed.
    if (fraction.size() == 2 || fraction.size() == 3) {
      auto digits = parse_unsigned_decimal(fraction);
      if (!digits) return std::nullopt;
      fraction_ms = fraction.size() == 2 ? *digits * 10 : *digits;
    }
  }
  LyricLine out;
  out.timeMs = *minutes * 60000 + *seconds * 1000 + fraction_ms;
  // A timed line without text gets a note sign, so an instrumental break still has something to
  // show at its moment.
  out.text = text.empty() ? std::string("\u266A") : std::string(text);
  return out;
}

// Truncated towards zero, saturating at the ends of the signed 64-bit range.
std::int64_t saturating_whole(double seconds) {
  if (std::isnan(seconds)) return 0;
  // Casting a double outside the target range is undefined, so both ends are caught first. The
  // literal rounds to 2^63, one above the largest value, hence the >=.
  if (seconds >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
  if (seconds <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(seconds);
}

// Whole seconds between the two lengths; 0 when either is unknown, which ties such a record with
// an exact match.
std::uint64_t distance(const LrcLibResponse& record, std::optional<std::uint64_t> target) {
  if (!target || !record.duration) return 0;
  // Two's-complement wrap-around, as the difference of the two signed values.
  std::uint64_t difference = *target - static_cast<std::uint64_t>(saturating_whole(*record.duration));
  auto signed_difference = static_cast<std::int64_t>(difference);
  // Negated in unsigned arithmetic, which also holds for the smallest signed value. With target
  // 200 and duration 203.9, 200 - 203 wraps to -3 as signed and comes out as 3.
  return signed_difference < 0 ? ~difference + 1 : difference;
}

}  // namespace

tl::expected<LrcLibResponse, std::string> parse_lrclib_response(std::string_view body) {
  auto value = json::parse(body);
  if (!value) return tl::unexpected(value.error());
  return read_record(*value);
}

tl::expected<std::vector<LrcLibResponse>, std::string> parse_lrclib_results(std::string_view body) {
  auto value = json::parse(body);
  if (!value) return tl::unexpected(value.error());
  return json::read_array(*value, read_record);
}

std::vector<LyricLine> plain_lyrics_lines(std::string_view text) {
  std::vector<LyricLine> lines;
  for_each_line(text, [&](std::string_view line) { lines.push_back({0, std::string(line)}); });
  return lines;
}

Lyrics parse_lrc(LrcLibResponse record) {
  Lyrics lyrics;
  if (record.syncedLyrics) {
    for_each_line(*record.syncedLyrics, [&](std::string_view line) {
      if (auto timed = read_lrc_line(line)) lyrics.lines.push_back(std::move(*timed));
    });
  }
  // Judged by the lines that were read, not by the presence of the field: synced text without one
  // readable time tag falls back to the plain lyrics.
  if (!lyrics.lines.empty()) {
    lyrics.synced = true;
  } else if (record.plainLyrics) {
    lyrics.lines = plain_lyrics_lines(*record.plainLyrics);
  }
  // Moved last, because the plain lines above are copied out of it.
  lyrics.plain = std::move(record.plainLyrics);
  return lyrics;
}

void sort_lrclib_results(std::vector<LrcLibResponse>& results, std::optional<std::uint64_t> target_seconds) {
  // Ties keep the order of the answer; without a target every distance is 0, so only the synced
  // test reorders.
  std::stable_sort(results.begin(), results.end(), [&](const LrcLibResponse& a, const LrcLibResponse& b) {
    bool a_synced = a.syncedLyrics.has_value(), b_synced = b.syncedLyrics.has_value();
    if (a_synced != b_synced) return a_synced;
    return distance(a, target_seconds) < distance(b, target_seconds);
  });
}

std::string url_encode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Three characters for one byte is the most the encoding can need, so the string never grows
  // again.
  out.reserve(text.size() * 3);
  for (char c : text) {
    // Unsigned, since a UTF-8 byte above 127 may be negative as char and would spoil the shift and
    // the table index; "é" becomes %C3%A9.
    auto byte = static_cast<unsigned char>(c);
    bool kept = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
                byte == '-' || byte == '.' || byte == '_' || byte == '~';
    if (kept) {
      out += c;
    } else if (byte == ' ') {
      out += "%20";
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  return out;
}

}  // namespace morvanta::lyrics
