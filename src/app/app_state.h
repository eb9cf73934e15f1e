#pragma once
// The one managed state every command but start_oauth_login receives. Built once by
// setup and only read afterwards; all mutable state lives behind its shared members.

#include <filesystem>
#include <memory>
#include <string>

#include "db/database.h"
#include "lyrics/lyrics_lookup.h"
#include "spotify_import/spotify_link.h"
#include "ytmusic/music_service.h"

namespace morvanta {

class AudioEngine;
class Prefetcher;

// The base addresses of the outside services the lyrics and import commands reach: the
// real ones unless setup moves them to a loopback stand-in.
struct ServiceAddresses {
  std::string lrclib{lyrics::kLrclibBase};
  std::string spotify{spotify_import::kSpotifyWebBase};
  // The stand-in whose plain-http sign-in pages the browser may be sent to; none in a
  // user's run, where sign-in pages are https only.
  std::string signIn;
};

struct AppState {
  ServiceAddresses services;
  std::filesystem::path cacheDir;
  std::filesystem::path downloadDir;
  std::shared_ptr<Database> db;
  std::shared_ptr<AudioEngine> engine;
  std::shared_ptr<MusicService> music;
  std::shared_ptr<Prefetcher> prefetcher;
};

}  // namespace morvanta
