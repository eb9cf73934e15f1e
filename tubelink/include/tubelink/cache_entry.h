#pragma once

#include <optional>
#include <string>

#include "tubelink/time_point.h"

namespace tubelink {

// One cached value and when it was last updated; after a failed update, when to
// try again and the library version that failed.
template <class T>
struct CacheEntry {
  std::optional<TimePoint> last_update;
  std::optional<TimePoint> retry_at;
  std::optional<std::string> failed_version;
  std::optional<T> data;
  bool operator==(const CacheEntry&) const = default;
};

}  // namespace tubelink
