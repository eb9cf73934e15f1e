#pragma once
// The YouTube Music side of the back end: the shared TubeLink client and the folder
// that holds the yt-dlp executable.

#include <filesystem>
#include <memory>

namespace tubelink {
class TubeLink;
}

namespace morvanta {

struct MusicService {
  std::filesystem::path engineDir;  // holds the yt-dlp executable
  std::shared_ptr<tubelink::TubeLink> tubelink;
};

}  // namespace morvanta
