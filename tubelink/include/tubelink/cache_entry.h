#pragma once

#include <optional>
#include <string>

#include "tubelink/time_point.h"

namespace tubelink {

// One cached value with the times of its last update and of its next retry after
// a failed one.
template <class T>
struct CacheEntry {
  std::optional<TimePoint> last_update;
  std::optional<TimePoint> retry_at;
  std::optional<std::string> failed_version;
  std::optional<T> data;
  bool operator==(const CacheEntry&) const = default;
};

}  // namespace tubelink
