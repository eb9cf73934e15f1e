#pragma once
// Strictly typed column reads: a column of another type is an error, worded as
//   Invalid column type Null at index: 1, name: name

#include <cstdint>
#include <string>

#include <tl/expected.hpp>

#include "db/sql_statement.h"

namespace morvanta {

tl::expected<std::string, std::string> read_text_column(const sql::Statement& row, int col);
tl::expected<std::int64_t, std::string> read_int_column(const sql::Statement& row, int col);

}  // namespace morvanta
