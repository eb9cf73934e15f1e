#pragma once
// The one library database: one SQLite connection behind one mutex, shared by
// reference count. Every operation takes the lock for its own statements only.

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "db/background_checkpoint.h"
#include "db/sqlite.h"
#include "db/track.h"

namespace morvanta {

class Database {
 public:
  // Creates the parent folder, opens (creating) the file and applies the schema.
  static tl::expected<std::shared_ptr<Database>, std::string> open(const std::filesystem::path& path);

  // The connection while the lock is held.
  class Locked {
   public:
    explicit Locked(Database& db) : guard_(db.mutex_), connection_(db.connection_) {}
    sql::Connection& operator*() { return connection_; }
    sql::Connection* operator->() { return &connection_; }

   private:
    std::unique_lock<std::mutex> guard_;
    sql::Connection& connection_;
  };
  Locked lock() { return Locked(*this); }

  tl::expected<std::optional<Track>, std::string> get_track_by_id(std::string_view id);
  // Inserts the track, or merges it into the stored row without losing what is known.
  tl::expected<void, std::string> upsert_track(const Track& track);

  // After a commit made under AutoCheckpointsPaused: copies the log into the file in the
  // background. wait_for_checkpoint returns when that copy is done.
  void checkpoint_in_background() { checkpoint_.start(); }
  void wait_for_checkpoint() { checkpoint_.wait(); }

  Database(sql::Connection connection, std::string path)
      : connection_(std::move(connection)), checkpoint_(std::move(path)) {}

 private:
  std::mutex mutex_;
  sql::Connection connection_;
  BackgroundCheckpoint checkpoint_;  // after the connection: its copy ends before the connection closes
};

}  // namespace morvanta
