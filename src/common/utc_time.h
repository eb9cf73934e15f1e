#pragma once
// An instant in UTC to the nanosecond, for every year 0000 to 9999 and far beyond:
// whole seconds since 1970 and the nanoseconds into that second. (The system clock's
// 64-bit count of nanoseconds reaches only the years 1678 to 2262.)

#include <chrono>
#include <compare>
#include <cstdint>

namespace morvanta {

class UtcTime {
 public:
  constexpr UtcTime() = default;
  // `nanosecond` below 1'000'000'000.
  constexpr UtcTime(std::chrono::sys_seconds seconds, std::uint32_t nanosecond)
      : seconds_(seconds), nanosecond_(nanosecond) {}
  // Every clock reading fits exactly, so the conversion is implicit.
  template <class Duration>
  UtcTime(std::chrono::sys_time<Duration> t) {
    auto ns = std::chrono::time_point_cast<std::chrono::nanoseconds>(t);
    seconds_ = std::chrono::floor<std::chrono::seconds>(ns);
    nanosecond_ = static_cast<std::uint32_t>((ns - seconds_).count());
  }

  constexpr std::chrono::sys_seconds seconds() const { return seconds_; }
  constexpr std::uint32_t nanosecond() const { return nanosecond_; }
  // The time with its fraction of a second cleared.
  constexpr UtcTime whole_seconds() const { return UtcTime(seconds_, 0); }

  friend constexpr UtcTime operator+(UtcTime t, std::chrono::seconds d) { return UtcTime(t.seconds_ + d, t.nanosecond_); }
  friend constexpr UtcTime operator-(UtcTime t, std::chrono::seconds d) { return UtcTime(t.seconds_ - d, t.nanosecond_); }
  constexpr auto operator<=>(const UtcTime&) const = default;

 private:
  std::chrono::sys_seconds seconds_{};
  std::uint32_t nanosecond_ = 0;
};

}  // namespace morvanta
