#pragma once
// Writing tracks in a batch on a locked connection.

#include <string>
#include <utility>

#include <tl/expected.hpp>

#include "db/sql_statement.h"
#include "db/sqlite.h"
#include "db/track.h"

namespace morvanta {

// `upsert_track` for a batch, on a connection whose lock the caller holds: the statement is
// prepared once for the batch (preparing it costs more than running it) and released with it.
class TrackUpsert {
 public:
  static tl::expected<TrackUpsert, std::string> prepare(sql::Connection& connection);
  tl::expected<void, std::string> run(const Track& track);

 private:
  explicit TrackUpsert(sql::Statement statement) : statement_(std::move(statement)) {}
  sql::Statement statement_;
};

}  // namespace morvanta
