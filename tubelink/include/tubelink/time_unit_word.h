#pragma once

#include <cstdint>
#include <optional>

#include "tubelink/time_unit.h"

namespace tubelink {

// A time-unit word: its unit (none for a count-only word such as "two") and count.
struct TimeUnitWord {
  std::optional<TimeUnit> unit;
  std::uint8_t count = 1;
};

}  // namespace tubelink
