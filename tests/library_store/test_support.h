#pragma once
// A fresh database in a temporary folder per test, and a track builder.

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "db/database.h"
#include "temp_dir.h"
#include "test_tracks.h"

namespace morvanta::testing {

using TempDir = test_support::TempDir;

inline std::shared_ptr<Database> open_database(const TempDir& dir) {
  auto db = Database::open(dir.path() / "morvanta.db");
  if (!db) throw std::runtime_error(db.error());
  return *db;
}

class DatabaseTest : public ::testing::Test {
 protected:
  TempDir dir_;
  std::shared_ptr<Database> db_ = open_database(dir_);

  void exec(const std::string& sql) {
    auto r = db_->lock()->execute(sql);
    ASSERT_TRUE(r) << r.error();
  }
};

// A service track with its own id and the given cover.
inline Track make_track(std::string id, std::string cover = "") {
  Track t = test_support::service_track(std::move(id));
  t.coverUrl = std::move(cover);
  return t;
}

}  // namespace morvanta::testing
