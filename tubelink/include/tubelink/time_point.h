#pragma once

#include "common/utc_time.h"

namespace tubelink {

// Times of the cache file and of reports: every year 0000 to 9999 reads.
using TimePoint = morvanta::UtcTime;

}  // namespace tubelink
