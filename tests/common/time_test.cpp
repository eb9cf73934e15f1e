/*
 * Checks RFC 3339 text in both directions. Formatting starts from a DateTime, whose last two
 * fields are nanoseconds and an offset in minutes, or from a clock time turned into one. Parsing
 * is checked by writing the result back in UTC, so one expected text covers both the fields read
 * and the shift by the offset.
 */
#include <gtest/gtest.h>

#include "common/time.h"

using namespace morvanta;

TEST(Rfc3339, FractionOnlyWhenNotZeroWith369Digits) {
  struct Case {
    std::uint32_t nanos;
    int offset;
    const char* text;
  };
  // The fraction takes the fewest of 3, 6 or 9 digits that lose nothing: 500,000,000 ns gives .500
  // and 1,000 ns gives .000001. The offset is only written and does not move the clock fields;
  // -330 minutes becomes -05:30.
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
  // One nanosecond into the last day before 1970 is a negative count. Rounding it towards zero
  // would give 1 January 1970, so the day must be rounded down.
  EXPECT_EQ(format_rfc3339(utc_date_time(sys_days{year{1969} / 12 / 31} + nanoseconds{1})),
            "1969-12-31T00:00:00.000000001+00:00");
}

TEST(Rfc3339, ZuluFormWritesTheShortestFraction) {
  EXPECT_EQ(format_rfc3339(DateTime{2025, 1, 31, 14, 5, 9, 500'000'000, 0}, Rfc3339Form::Zulu), "2025-01-31T14:05:09.5Z");
  EXPECT_EQ(format_rfc3339(DateTime{2025, 1, 31, 14, 5, 9, 0, 0}, Rfc3339Form::Zulu), "2025-01-31T14:05:09Z");
  // Here trailing zeros are cut one by one rather than in groups of three: 120 ns is .000000120
  // and loses its last digit.
  EXPECT_EQ(format_rfc3339(DateTime{2025, 1, 31, 14, 5, 9, 120, 0}, Rfc3339Form::Zulu),
            "2025-01-31T14:05:09.00000012Z");
}

TEST(Rfc3339, ReadsEveryYearWithAnyOffset) {
  struct Case {
    const char* text;
    const char* utc;  // nullptr: rejected
  };
  // UTC is the local time minus the offset: 14:05:09 at -05:30 is 19:35:09, and midnight at +02:00
  // falls on the day before, here in the year before. Second 60 rolls over to the next day, and a
  // tenth digit of the fraction is dropped. The rejected texts include one without an offset, 29
  // February in a common year, hour 24, a point without digits and a trailing space.
  for (const Case& c : {
           Case{"0000-01-01T00:00:00Z", "0000-01-01T00:00:00Z"},
           Case{"1600-02-29T12:00:00.5Z", "1600-02-29T12:00:00.5Z"},
           Case{"2300-01-01T00:00:00+02:00", "2299-12-31T22:00:00Z"},
           Case{"9999-12-31T23:59:59.999999999z", "9999-12-31T23:59:59.999999999Z"},
           Case{"2025-01-31t14:05:09-05:30", "2025-01-31T19:35:09Z"},
           Case{"2025-01-31 14:05:09Z", "2025-01-31T14:05:09Z"},
           Case{"2016-12-31T23:59:60Z", "2017-01-01T00:00:00Z"},
           Case{"2025-01-31T14:05:09.1234567891Z", "2025-01-31T14:05:09.123456789Z"},
           Case{"2025-01-31T14:05:09", nullptr},
           Case{"2025-02-29T00:00:00Z", nullptr},
           Case{"2025-01-31T24:00:00Z", nullptr},
           Case{"2025-01-31T14:05:09.Z", nullptr},
           Case{"2025-01-31T14:05:09+24:00", nullptr},
           Case{"2025-01-31T14:05:09Z ", nullptr},
           Case{"25-01-31T14:05:09Z", nullptr},
       }) {
    auto t = parse_rfc3339(c.text);
    if (!c.utc) {
      EXPECT_FALSE(t) << c.text;
      continue;
    }
    ASSERT_TRUE(t) << c.text;
    EXPECT_EQ(format_rfc3339_utc(*t), c.utc) << c.text;
  }
  // Before the year 0000 or after 9999 the Zulu form has no text.
  EXPECT_FALSE(format_rfc3339_utc(*parse_rfc3339("0000-01-01T00:00:00+01:00")));
  // The text itself parses; one hour later in UTC it is already the year 10000, which four digits
  // cannot hold.
  EXPECT_FALSE(format_rfc3339_utc(*parse_rfc3339("9999-12-31T23:00:00-01:00")));
}
