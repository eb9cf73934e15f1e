#pragma once
// The library's table layout, versioned with SQLite's user_version. Each migration step
// brings the layout from the version before it to its own; version 1 is the first layout.

#include <string>

#include <tl/expected.hpp>

#include "db/sqlite.h"

namespace morvanta {

inline constexpr int kSchemaVersion = 4;

// Runs the steps the file still lacks in one transaction and checks the result against the
// layout the steps make from nothing. A file it cannot bring up to date (a layout no step
// knows, a newer program's file) is an error and is left as it was.
tl::expected<void, std::string> bring_schema_up_to_date(sql::Connection& connection);

}  // namespace morvanta
