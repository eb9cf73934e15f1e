/*
 * Turns off a connection's automatic checkpoints for the lifetime of an object, then restores the
 * earlier threshold. The connection is held by reference and must outlive the object.
 */
#include "db/auto_checkpoints_paused.h"

#include <sqlite3.h>

namespace morvanta {

namespace {

// SQLite's own default.
constexpr std::int64_t kDefaultAutoCheckpointPages = 1000;

}  // namespace

AutoCheckpointsPaused::AutoCheckpointsPaused(sql::Connection& connection) : connection_(connection) {
  auto pages = connection_.query("PRAGMA wal_autocheckpoint", {}, [](sql::Statement& s) { return s.column_int(0); });
  // Without a readable answer the default stands in, so the destructor still has a threshold to
  // set.
  pages_ = pages && !pages->empty() && pages->front() ? *pages->front() : kDefaultAutoCheckpointPages;
  sqlite3_wal_autocheckpoint(connection_.raw(), 0);
}

AutoCheckpointsPaused::~AutoCheckpointsPaused() {
  sqlite3_wal_autocheckpoint(connection_.raw(), static_cast<int>(pages_));
}

}  // namespace morvanta
