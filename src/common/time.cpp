#include "common/time.h"

#include <cstdio>
#include <ctime>

namespace morvanta {

namespace {

DateTime from_tm(const std::tm& tm, std::uint32_t nanos, int offset_minutes) {
  return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, nanos, offset_minutes};
}

std::pair<std::time_t, std::uint32_t> split(std::chrono::system_clock::time_point t) {
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
  auto secs = ns / 1'000'000'000;
  auto rest = ns % 1'000'000'000;
  if (rest < 0) {
    rest += 1'000'000'000;
    --secs;
  }
  return {static_cast<std::time_t>(secs), static_cast<std::uint32_t>(rest)};
}

}  // namespace

DateTime utc_date_time(std::chrono::system_clock::time_point t) {
  auto [secs, nanos] = split(t);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  return from_tm(tm, nanos, 0);
}

DateTime local_date_time(std::chrono::system_clock::time_point t) {
  auto [secs, nanos] = split(t);
  std::tm tm{};
  localtime_r(&secs, &tm);
  return from_tm(tm, nanos, static_cast<int>(tm.tm_gmtoff / 60));
}

void write_rfc3339(std::string& out, const DateTime& t) {
  char buf[64];
  int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                        t.second);
  out.append(buf, static_cast<std::size_t>(n));
  if (t.nanosecond != 0) {
    if (t.nanosecond % 1'000'000 == 0)
      n = std::snprintf(buf, sizeof buf, ".%03u", t.nanosecond / 1'000'000);
    else if (t.nanosecond % 1'000 == 0)
      n = std::snprintf(buf, sizeof buf, ".%06u", t.nanosecond / 1'000);
    else
      n = std::snprintf(buf, sizeof buf, ".%09u", t.nanosecond);
    out.append(buf, static_cast<std::size_t>(n));
  }
  int off = t.offset_minutes;
  char sign = off < 0 ? '-' : '+';
  if (off < 0) off = -off;
  n = std::snprintf(buf, sizeof buf, "%c%02d:%02d", sign, off / 60, off % 60);
  out.append(buf, static_cast<std::size_t>(n));
}

std::string format_rfc3339(const DateTime& t) {
  std::string out;
  write_rfc3339(out, t);
  return out;
}

std::string now_utc_rfc3339() { return format_rfc3339(utc_date_time(std::chrono::system_clock::now())); }

}  // namespace morvanta
