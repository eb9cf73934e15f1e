#pragma once
// A fresh database in a temporary folder per test, and small builders.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "db/database.h"

namespace morvanta::testing {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "morvanta-lib-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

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

inline Track make_track(std::string id, std::string cover = "") {
  Track t;
  t.id = id;
  t.title = "Title " + id;
  t.artist = "Artist " + id;
  t.album = "Album";
  t.durationMs = 180000;
  t.coverUrl = std::move(cover);
  t.source = "ytmusic";
  t.qualityTier = "HIGH";
  t.codec = "OPUS";
  return t;
}

}  // namespace morvanta::testing
