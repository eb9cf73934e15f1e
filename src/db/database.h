#pragma once
// The one library database: one SQLite connection behind one mutex, shared by
// reference count. Every operation takes the lock for its own statements only.

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "db/background_checkpoint.h"
#include "db/damaged_copy.h"
#include "db/sqlite.h"
#include "db/track.h"

namespace morvanta {

// How long the look for damage at open may take: the window waits for it.
inline constexpr std::chrono::milliseconds kDamageCheckBudget{1000};

class Database {
 public:
  // Creates the parent folder, looks for damage in the file's write-ahead log, opens
  // (creating) the file, looks for damage in it within `damage_check_budget` and applies
  // the schema. A damaged file opens all the same: a copy
  // of it is kept beside it, nothing more is written into it, and every write and every
  // read that meets the damage answers a notice saying so (as does standard error, once).
  // Damage that a statement meets later does the same from then on.
  static tl::expected<std::shared_ptr<Database>, std::string> open(
      const std::filesystem::path& path, std::chrono::milliseconds damage_check_budget = kDamageCheckBudget);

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
  void checkpoint_in_background() {
    if (!connection_.damaged()) checkpoint_.start();
  }
  void wait_for_checkpoint() { checkpoint_.wait(); }

  Database(sql::Connection connection, std::string path);

 private:
  // Keeps the copy and tells of the damage; answers the notice.
  std::string on_damage(std::string_view reason);

  std::string path_;
  DamagedPart damaged_part_ = DamagedPart::File;
  std::mutex mutex_;
  sql::Connection connection_;
  BackgroundCheckpoint checkpoint_;  // after the connection: its copy ends before the connection closes
};

}  // namespace morvanta
