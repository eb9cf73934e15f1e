#pragma once

#include <string>

namespace tubelink {

// The player data carried with requests and reports: the player script's address,
// its two function names and its signature timestamp.
struct DeobfData {
  std::string js_url;
  std::string sig_fn;
  std::string nsig_fn;
  std::string sts;
  bool operator==(const DeobfData&) const = default;
};

}  // namespace tubelink
