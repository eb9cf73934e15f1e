#pragma once
// RFC 3339 times as the cache file and the reports write them:
// "2025-01-31T14:05:09.5Z" (fraction only when not zero, shortest form, UTC).

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace tubelink {

struct CivilTime {
  int year, month, day, hour, minute, second;
  std::uint32_t nanosecond;
};

CivilTime civil_utc(std::chrono::system_clock::time_point t);
// None when the year is outside 0..9999.
std::optional<std::string> format_rfc3339_utc(std::chrono::system_clock::time_point t);
// Accepts any offset ("Z", "+02:00"); the offset is required.
std::optional<std::chrono::system_clock::time_point> parse_rfc3339(std::string_view text);
// The time with its fraction of a second cleared.
std::chrono::system_clock::time_point whole_seconds(std::chrono::system_clock::time_point t);

}  // namespace tubelink
