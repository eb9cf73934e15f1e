#pragma once

#include <string>

#include "tubelink/time_point.h"

namespace tubelink {

// A stored TV login.
struct OauthToken {
  std::string access_token;
  std::string refresh_token;
  TimePoint expires_at;
  bool operator==(const OauthToken&) const = default;
};

}  // namespace tubelink
