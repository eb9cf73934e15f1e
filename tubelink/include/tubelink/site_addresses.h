#pragma once

#include <string>

namespace tubelink {

// Where requests go. The origins written into headers and bodies stay the real
// sites' whatever these say.
struct SiteAddresses {
  std::string youtube = "https://www.youtube.com";
  std::string music = "https://music.youtube.com";
  std::string mobile = "https://m.youtube.com";
  std::string app_api = "https://youtubei.googleapis.com";
};

}  // namespace tubelink
