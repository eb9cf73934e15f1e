/*
 * Reads a column as one wanted type and turns a mismatch into an error text built from what SQLite
 * reports about that column.
 */
#include "db/column_read.h"

#include <sqlite3.h>

namespace morvanta {

namespace {

const char* type_name(int type) {
  switch (type) {
    case SQLITE_INTEGER: return "Integer";
    case SQLITE_FLOAT: return "Real";
    case SQLITE_TEXT: return "Text";
    case SQLITE_BLOB: return "Blob";
    // SQLite has five column types, so what is left here is SQLITE_NULL.
    default: return "Null";
  }
}

// The row must still be the statement's current one, since the type is looked up after the read
// has failed.
std::string column_type_error(const sql::Statement& row, int col) {
  const char* name = sqlite3_column_name(row.raw(), col);
  // SQLite answers a null name when it runs out of memory, and a std::string cannot be built from
  // that.
  return std::string("Invalid column type ") + type_name(sqlite3_column_type(row.raw(), col)) +
         " at index: " + std::to_string(col) + ", name: " + (name ? name : "");
}

}  // namespace

tl::expected<std::string, std::string> read_text_column(const sql::Statement& row, int col) {
  if (auto text = row.column_text(col)) return std::move(*text);
  return tl::unexpected(column_type_error(row, col));
}

tl::expected<std::int64_t, std::string> read_int_column(const sql::Statement& row, int col) {
  if (auto n = row.column_int(col)) return *n;
  return tl::unexpected(column_type_error(row, col));
}

}  // namespace morvanta
