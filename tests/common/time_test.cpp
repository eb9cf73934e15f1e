#include <gtest/gtest.h>

#include "common/time.h"

using namespace morvanta;

TEST(Rfc3339, FractionOnlyWhenNotZeroWith369Digits) {
  struct Case {
    std::uint32_t nanos;
    int offset;
    const char* text;
  };
  for (const Case& c : {
           Case{0, 0, "2026-12-19T02:56:07+00:00"},
           Case{500'000'000, 0, "2026-12-19T02:56:07.500+00:00"},
           Case{1'000, 0, "2026-12-19T02:56:07.000001+00:00"},
           Case{123'456'789, 0, "2026-12-19T02:56:07.123456789+00:00"},
           Case{0, 60, "2026-12-19T02:56:07+01:00"},
           Case{0, -330, "2026-12-19T02:56:07-05:30"},
       }) {
    DateTime t{2026, 12, 19, 2, 56, 7, c.nanos, c.offset};
    EXPECT_EQ(format_rfc3339(t), c.text);
  }
}

TEST(Rfc3339, UtcTimeFromTheClock) {
  using namespace std::chrono;
  auto t = sys_days{year{2024} / 2 / 29} + hours{23} + minutes{59} + seconds{59} + milliseconds{250};
  EXPECT_EQ(format_rfc3339(utc_date_time(t)), "2024-02-29T23:59:59.250+00:00");
  EXPECT_EQ(format_rfc3339(utc_date_time(sys_days{year{1969} / 12 / 31} + nanoseconds{1})),
            "1969-12-31T00:00:00.000000001+00:00");
}
