#pragma once
// Keeps a large commit from copying the write-ahead log into the database file at once.

#include <cstdint>

#include "db/sqlite.h"

namespace morvanta {

// While it lives, commits on the connection leave the log as it is (the caller holds the
// connection throughout); the automatic copy at commit comes back when it goes.
class AutoCheckpointsPaused {
 public:
  explicit AutoCheckpointsPaused(sql::Connection& connection);
  AutoCheckpointsPaused(const AutoCheckpointsPaused&) = delete;
  AutoCheckpointsPaused& operator=(const AutoCheckpointsPaused&) = delete;
  ~AutoCheckpointsPaused();

 private:
  sql::Connection& connection_;
  std::int64_t pages_;  // the log size that starts a copy
};

}  // namespace morvanta
