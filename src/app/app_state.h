#pragma once
// The one managed state every command but start_oauth_login receives. Built once by
// setup and only read afterwards; all mutable state lives behind its shared members.

#include <filesystem>
#include <memory>
#include <mutex>

#include "db/database.h"
#include "ytmusic/music_service.h"

namespace morvanta {

class AudioEngine;

struct AppState {
  std::filesystem::path cacheDir;
  std::filesystem::path downloadDir;
  std::shared_ptr<Database> db;
  std::shared_ptr<AudioEngine> engine;
  std::shared_ptr<MusicService> music;
};

// The shell's managed-state slot: the first state registered stays.
class ManagedState {
 public:
  // False when a state was already registered (the new one is dropped).
  bool manage(std::shared_ptr<const AppState> state);
  std::shared_ptr<const AppState> get() const;

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<const AppState> state_;
};

}  // namespace morvanta
