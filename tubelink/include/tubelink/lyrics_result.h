#pragma once

#include <string>

namespace tubelink {

// The text of a lyrics page and its footer.
struct LyricsResult {
  std::string body;
  std::string footer;
};

}  // namespace tubelink
