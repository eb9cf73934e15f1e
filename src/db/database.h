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

  explicit Database(sql::Connection connection) : connection_(std::move(connection)) {}

 private:
  std::mutex mutex_;
  sql::Connection connection_;
};

}  // namespace morvanta
