#pragma once
// Calendar times and their RFC 3339 text: "2026-12-19T02:56:56.500+00:00".

#include <chrono>
#include <cstdint>
#include <string>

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

DateTime utc_date_time(std::chrono::system_clock::time_point t);
DateTime local_date_time(std::chrono::system_clock::time_point t);

// Fraction only when not zero: 3, 6 or 9 digits; offset always "+HH:MM".
void write_rfc3339(std::string& out, const DateTime& t);
std::string format_rfc3339(const DateTime& t);

std::string now_utc_rfc3339();

}  // namespace morvanta
