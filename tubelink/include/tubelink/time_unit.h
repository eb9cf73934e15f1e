#pragma once

#include <cstdint>

namespace tubelink {

enum class TimeUnit : std::uint8_t { Second, Minute, Hour, Day, Week, Month, Year };
// Length of each unit in seconds (a month is 30 days, a year 365).
std::uint32_t time_unit_seconds(TimeUnit unit);

}  // namespace tubelink
