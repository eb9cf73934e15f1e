/*
 * Converts between system clock times and RFC 3339 text. Formatting goes through civil_utc, which
 * splits a time into UTC calendar fields. Parsing walks the text once with a shared position that
 * read_digits and expect move forward, then checks the ranges, and only then does the clock
 * arithmetic. Malformed or out-of-range text gives none.
 */
#include "util/rfc3339.h"

#include <fmt/format.h>

#include <limits>

namespace tubelink {

using namespace std::chrono;

CivilTime civil_utc(system_clock::time_point t) {
  auto ns = time_point_cast<nanoseconds>(t);
  // A plain cast would round towards zero. With floor, one nanosecond before 1970 falls on
  // 1969-12-31 at 23:59:59.999999999 instead of on day 0 with a negative time.
  auto day = floor<days>(ns);
  year_month_day ymd(day);
  hh_mm_ss<nanoseconds> time(ns - day);
  return {static_cast<int>(ymd.year()),
          static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day())),
          static_cast<int>(time.hours().count()),
          static_cast<int>(time.minutes().count()),
          static_cast<int>(time.seconds().count()),
          static_cast<std::uint32_t>(time.subseconds().count())};
}

std::optional<std::string> format_rfc3339_utc(system_clock::time_point t) {
  CivilTime c = civil_utc(t);
  if (c.year < 0 || c.year > 9999) return std::nullopt;
  std::string out =
      fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", c.year, c.month, c.day, c.hour, c.minute, c.second);
  if (c.nanosecond != 0) {
    // Padding to nine digits keeps the place value: 50000000 ns becomes "050000000" and then "05".
    // The loop stops because the value is not zero.
    std::string fraction = fmt::format("{:09}", c.nanosecond);
    while (fraction.back() == '0') fraction.pop_back();
    out += '.';
    out += fraction;
  }
  out += 'Z';
  return out;
}

namespace {

// Reads exactly `count` ASCII digits. `pos` moves only on success, while `value` may hold part of
// a number after a failure.
bool read_digits(std::string_view text, std::size_t& pos, std::size_t count, int& value) {
  if (pos + count > text.size()) return false;
  value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    char c = text[pos + i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  pos += count;
  return true;
}

bool expect(std::string_view text, std::size_t& pos, std::string_view chars) {
  if (pos >= text.size() || chars.find(text[pos]) == std::string_view::npos) return false;
  ++pos;
  return true;
}

}  // namespace

std::optional<system_clock::time_point> parse_rfc3339(std::string_view text) {
  std::size_t pos = 0;
  int y, mo, d, h, mi, s;
  if (!read_digits(text, pos, 4, y) || !expect(text, pos, "-") || !read_digits(text, pos, 2, mo) ||
      !expect(text, pos, "-") || !read_digits(text, pos, 2, d) || !expect(text, pos, "Tt ") ||
      !read_digits(text, pos, 2, h) || !expect(text, pos, ":") || !read_digits(text, pos, 2, mi) ||
      !expect(text, pos, ":") || !read_digits(text, pos, 2, s))
    return std::nullopt;
  std::int64_t nanos = 0;
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    std::size_t digits = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
      // Digits past the ninth are read but dropped, so the value is cut, not rounded. Shorter
      // fractions are scaled up below: ".5" becomes 500000000.
      if (digits < 9) nanos = nanos * 10 + (text[pos] - '0');
      ++digits;
      ++pos;
    }
    if (digits == 0) return std::nullopt;
    for (std::size_t i = digits; i < 9; ++i) nanos *= 10;
  }
  int offset_minutes = 0;
  if (pos < text.size() && (text[pos] == 'Z' || text[pos] == 'z')) {
    ++pos;
  } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    int sign = text[pos] == '-' ? -1 : 1;
    ++pos;
    int oh, om;
    if (!read_digits(text, pos, 2, oh) || !expect(text, pos, ":") || !read_digits(text, pos, 2, om) || oh > 23 ||
        om > 59)
      return std::nullopt;
    // Local time is ahead of UTC by this much, so it is subtracted below: 14:05+02:00 is 12:05
    // UTC.
    offset_minutes = sign * (oh * 60 + om);
  } else {
    return std::nullopt;
  }
  if (pos != text.size()) return std::nullopt;
  year_month_day ymd{year(y), month(static_cast<unsigned>(mo)), day(static_cast<unsigned>(d))};
  // Second 60, a leap second, is accepted and rolls over: 23:59:60 becomes 00:00:00 of the next
  // day.
  if (!ymd.ok() || h > 23 || mi > 59 || s > 60) return std::nullopt;
  // The clock counts nanoseconds in 64 bits: about the years 1678 to 2261.
  auto whole = sys_days(ymd) + hours(h) + minutes(mi) + seconds(s) - minutes(offset_minutes);
  // One second is held back so that adding up to 999999999 ns cannot overflow. The check works in
  // whole seconds because the cast to nanoseconds would already overflow.
  constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max() / 1'000'000'000 - 1;
  std::int64_t since_epoch = whole.time_since_epoch().count();
  if (since_epoch > kLimit || since_epoch < -kLimit) return std::nullopt;
  return time_point_cast<system_clock::duration>(time_point_cast<nanoseconds>(whole) + nanoseconds(nanos));
}

system_clock::time_point whole_seconds(system_clock::time_point t) { return floor<seconds>(t); }

}  // namespace tubelink
