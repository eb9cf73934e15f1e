#include "db/damage_watch.h"

#include <sqlite3.h>

namespace morvanta::sql {

namespace {

bool means_damage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

}  // namespace

std::string sqlite_message(sqlite3* db, int rc) {
  const char* msg = db ? sqlite3_errmsg(db) : nullptr;
  if (msg && *msg && sqlite3_errcode(db) == rc) return msg;
  return sqlite3_errstr(rc);
}

std::string DamageWatch::failure_text(int rc) {
  std::string message = sqlite_message(db_, rc);
  if (means_damage(rc)) found(message);
  // Once damaged, the only writes refused are the ones query_only stops.
  if (damaged() && (means_damage(rc) || (rc & 0xff) == SQLITE_READONLY)) return notice_;
  return message;
}

void DamageWatch::found(std::string_view reason) {
  if (damaged() || !on_damage_) return;
  // What the failed transaction wrote stays out of the file, and nothing after it gets in.
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_exec(db_, "PRAGMA query_only = 1", nullptr, nullptr, nullptr);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  notice_ = on_damage_(reason);
  damaged_.store(true, std::memory_order_release);
}

}  // namespace morvanta::sql
