#pragma once
// A MusicService whose TubeLink client talks to a loopback stand-in for YouTube Music,
// and a fresh library database beside it.

#include <fstream>
#include <sstream>
#include <string>

#include "db/database.h"
#include "fake_site.h"
#include "temp_dir.h"
#include "ytmusic/music_service.h"

namespace morvanta::test_support {

inline std::string answer_fixture(const std::string& name) {
  std::ifstream in(std::string(ANSWER_FIXTURES) + "/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline constexpr const char* kSearchPath = "/youtubei/v1/search";
inline constexpr const char* kNextPath = "/youtubei/v1/next";

struct MusicFake {
  tubelink::testing::TestRig rig;
  TempDir dir;
  MusicService music;
  std::shared_ptr<Database> db;

  MusicFake() {
    rig.serve_home();
    music.engineDir = dir.path() / "bin";
    music.tubelink = rig.client();
    db = *Database::open(dir.path() / "morvanta.db");
  }
};

}  // namespace morvanta::test_support
