/*
 * Converts between UTC instants, calendar fields and RFC 3339 text. Parsing moves a cursor through
 * the text with two small helpers that advance it only on success, and the first mismatch ends the
 * attempt. Writing first splits an instant into a DateTime, in UTC or local time, and then prints
 * those fields.
 */
#include "common/time.h"

#include <cstdio>
#include <ctime>

namespace morvanta {

using namespace std::chrono;

namespace {

// Takes exactly count digits, so "7" fails where two are wanted. On failure pos is unchanged, but
// value may hold a partial number.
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

// chars is a set: one character matching any of them is consumed.
bool expect(std::string_view text, std::size_t& pos, std::string_view chars) {
  if (pos >= text.size() || chars.find(text[pos]) == std::string_view::npos) return false;
  ++pos;
  return true;
}

void append(std::string& out, const char* buf, int n) { out.append(buf, static_cast<std::size_t>(n)); }

}  // namespace

DateTime utc_date_time(UtcTime t) {
  // floor rounds toward the past, so instants before 1970 land on the right day: one second before
  // the epoch is 23:59:59 of the previous day, where truncation would give a negative time.
  sys_days day = floor<days>(t.seconds());
  year_month_day ymd(day);
  hh_mm_ss<seconds> time(t.seconds() - day);
  return DateTime{static_cast<int>(ymd.year()),
                  static_cast<int>(static_cast<unsigned>(ymd.month())),
                  static_cast<int>(static_cast<unsigned>(ymd.day())),
                  static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()),
                  t.nanosecond(),
                  0};
}

DateTime local_date_time(system_clock::time_point t) {
  UtcTime utc(t);
  std::time_t secs = static_cast<std::time_t>(utc.seconds().time_since_epoch().count());
  std::tm tm{};
  localtime_r(&secs, &tm);
  // tm counts years from 1900 and months from 0, and tm_gmtoff is in seconds east of UTC: 19800
  // becomes 330 minutes.
  return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                  utc.nanosecond(), static_cast<int>(tm.tm_gmtoff / 60)};
}

void write_rfc3339(std::string& out, const DateTime& t, Rfc3339Form form) {
  char buf[64];
  append(out, buf,
         std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                       t.second));
  if (t.nanosecond != 0) {
    if (form == Rfc3339Form::Zulu) {
      // 500000000 prints as ".500000000" and is cut to ".5". The fraction is not zero here, so the
      // loop stops at a digit.
      int n = std::snprintf(buf, sizeof buf, ".%09u", t.nanosecond);
      while (buf[n - 1] == '0') --n;
      append(out, buf, n);
    } else if (t.nanosecond % 1'000'000 == 0) {
      // The other form keeps whole groups of three digits: 120000000 gives ".120" and 1500 gives
      // ".000001500".
      append(out, buf, std::snprintf(buf, sizeof buf, ".%03u", t.nanosecond / 1'000'000));
    } else if (t.nanosecond % 1'000 == 0) {
      append(out, buf, std::snprintf(buf, sizeof buf, ".%06u", t.nanosecond / 1'000));
    } else {
      append(out, buf, std::snprintf(buf, sizeof buf, ".%09u", t.nanosecond));
    }
  }
  if (form == Rfc3339Form::Zulu) {
    // offset_minutes is ignored here, so the fields must already be in UTC.
    out += 'Z';
    return;
  }
  int off = t.offset_minutes;
  char sign = off < 0 ? '-' : '+';
  // The sign is kept apart from the division so that -30 prints as "-00:30" and does not lose its
  // minus in a zero hour.
  if (off < 0) off = -off;
  append(out, buf, std::snprintf(buf, sizeof buf, "%c%02d:%02d", sign, off / 60, off % 60));
}

std::string format_rfc3339(const DateTime& t, Rfc3339Form form) {
  std::string out;
  write_rfc3339(out, t, form);
  return out;
}

std::optional<std::string> format_rfc3339_utc(UtcTime t) {
  DateTime d = utc_date_time(t);
  // Other years would print with a sign or a fifth digit, which parse_rfc3339 does not read.
  if (d.year < 0 || d.year > 9999) return std::nullopt;
  return format_rfc3339(d, Rfc3339Form::Zulu);
}

std::optional<UtcTime> parse_rfc3339(std::string_view text) {
  std::size_t pos = 0;
  int y, mo, d, h, mi, s;
  if (!read_digits(text, pos, 4, y) || !expect(text, pos, "-") || !read_digits(text, pos, 2, mo) ||
      !expect(text, pos, "-") || !read_digits(text, pos, 2, d) || !expect(text, pos, "Tt ") ||
      !read_digits(text, pos, 2, h) || !expect(text, pos, ":") || !read_digits(text, pos, 2, mi) ||
      !expect(text, pos, ":") || !read_digits(text, pos, 2, s))
    return std::nullopt;
  std::uint32_t nanos = 0;
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    std::size_t digits = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
      // Digits after the ninth are consumed but dropped, so the fraction is cut, not rounded, and
      // fits in 32 bits.
      if (digits < 9) nanos = nanos * 10 + static_cast<std::uint32_t>(text[pos] - '0');
      ++digits;
      ++pos;
    }
    if (digits == 0) return std::nullopt;
    // Scales a short fraction to nanoseconds: ".5" goes from 5 to 500000000.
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
    offset_minutes = sign * (oh * 60 + om);
  } else {
    return std::nullopt;
  }
  if (pos != text.size()) return std::nullopt;
  year_month_day ymd{year(y), month(static_cast<unsigned>(mo)), day(static_cast<unsigned>(d))};
  // ok() refuses dates such as 30 February. A leap second of 60 is accepted, and the sum below
  // carries it into the next minute.
  if (!ymd.ok() || h > 23 || mi > 59 || s > 60) return std::nullopt;
  // Subtracting the offset turns local time into UTC: 12:00+02:00 is 10:00Z.
  sys_seconds whole = sys_days(ymd) + hours(h) + minutes(mi) + seconds(s) - minutes(offset_minutes);
  return UtcTime(whole, nanos);
}

std::string now_utc_rfc3339() { return format_rfc3339(utc_date_time(system_clock::now())); }

}  // namespace morvanta
