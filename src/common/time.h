#pragma once
// Calendar times and their RFC 3339 text, in two forms:
//   Offset: "2026-12-19T02:56:56.500+00:00" (fraction in 3, 6 or 9 digits, offset always)
//   Zulu:   "2025-01-31T14:05:09.5Z"        (shortest fraction, UTC)

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/utc_time.h"

namespace morvanta {

struct DateTime {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  std::uint32_t nanosecond = 0;
  int offset_minutes = 0;  // east of UTC
};

DateTime utc_date_time(UtcTime t);
DateTime local_date_time(std::chrono::system_clock::time_point t);

enum class Rfc3339Form { Offset, Zulu };

// The fraction only when not zero. Zulu is for a time in UTC: it writes "Z" for the offset.
void write_rfc3339(std::string& out, const DateTime& t, Rfc3339Form form = Rfc3339Form::Offset);
std::string format_rfc3339(const DateTime& t, Rfc3339Form form = Rfc3339Form::Offset);
// The Zulu form; none when the year is outside 0000..9999.
std::optional<std::string> format_rfc3339_utc(UtcTime t);

// Any offset ("Z", "+02:00") is accepted and required; "T", "t" or a space between
// date and time; a second of 60 reads as the next minute's first.
std::optional<UtcTime> parse_rfc3339(std::string_view text);

std::string now_utc_rfc3339();

}  // namespace morvanta
