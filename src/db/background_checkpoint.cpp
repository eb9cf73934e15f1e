#include "db/background_checkpoint.h"

#include <sqlite3.h>

#include <system_error>

#include "common/warning_log.h"
#include "db/sqlite.h"

namespace morvanta {

namespace {

constexpr const char* kNotCopied = "log not copied into the file";

void copy_log_into_file(const std::string& path) {
  auto connection = sql::Connection::open(path, sql::Connection::OpenMode::ExistingOnly);
  if (!connection) return warn_once("db", kNotCopied, connection.error());
  // A connection opens the log only when it first reads; before that a checkpoint has nothing to copy.
  if (auto read = connection->query("PRAGMA schema_version", {}, [](sql::Statement&) { return 0; }); !read)
    return warn_once("db", kNotCopied, read.error());
  if (sqlite3_wal_checkpoint_v2(connection->raw(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) != SQLITE_OK)
    warn_once("db", kNotCopied, connection->last_error());
}

}  // namespace

void BackgroundCheckpoint::start() {
  std::lock_guard lock(mutex_);
  if (copy_.joinable()) copy_.join();
  try {
    copy_ = std::jthread([path = path_] { copy_log_into_file(path); });
  } catch (const std::system_error& e) {
    warn_once("db", kNotCopied, e.what());  // the next commit's own copy takes it
  }
}

void BackgroundCheckpoint::wait() {
  std::lock_guard lock(mutex_);
  if (copy_.joinable()) copy_.join();
}

}  // namespace morvanta
