/*
 * Wraps SQLite's C handles: a Connection opens the database and prepares statements, and a
 * Statement binds, steps and reads columns. Values go in as Param variants and come out as
 * optionals that are empty when the stored type does not match. Result codes become error texts
 * through the connection's watch_, which its statements point to, so a Statement must not outlive
 * its Connection.
 */
#include "db/sqlite.h"

#include <sqlite3.h>

namespace morvanta::sql {

Param param(bool b) { return static_cast<std::int64_t>(b ? 1 : 0); }
Param param(std::string s) { return s; }
Param param(const char* s) { return std::string(s); }
Param param(std::int64_t n) { return n; }
Param limit_param(std::optional<std::uint64_t> rows) {
  // INT64_MAX itself still binds as a number; one more would turn negative in the cast, so it
  // takes the -1 path.
  if (!rows || *rows > static_cast<std::uint64_t>(INT64_MAX)) return std::int64_t{-1};
  return static_cast<std::int64_t>(*rows);
}
Param param_in_place(const std::string& s) { return std::string_view(s); }
Param param_in_place(const std::optional<std::string>& s) {
  if (!s) return nullptr;
  return std::string_view(*s);
}

// The source gives up its handle so that it is finalized once; sqlite3_finalize does nothing for
// null.
Statement::Statement(Statement&& other) noexcept : watch_(other.watch_), stmt_(other.stmt_) { other.stmt_ = nullptr; }

Statement& Statement::operator=(Statement&& other) noexcept {
  // Without this test, self-assignment would finalize the handle it is about to keep.
  if (this != &other) {
    sqlite3_finalize(stmt_);
    watch_ = other.watch_;
    stmt_ = other.stmt_;
    other.stmt_ = nullptr;
  }
  return *this;
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

tl::expected<void, std::string> Statement::bind_all(const std::vector<Param>& params) {
  // This is the highest parameter index, so a statement that uses ?1 twice needs one value. Too
  // few values would otherwise leave the rest NULL without an error.
  int needed = sqlite3_bind_parameter_count(stmt_);
  if (static_cast<int>(params.size()) != needed)
    return tl::unexpected("Wrong number of parameters passed to query. Got " + std::to_string(params.size()) +
                          ", needed " + std::to_string(needed));
  for (int i = 0; i < needed; ++i) {
    const Param& p = params[static_cast<std::size_t>(i)];
    int rc;
    if (std::holds_alternative<std::nullptr_t>(p))
      rc = sqlite3_bind_null(stmt_, i + 1);
    else if (auto* n = std::get_if<std::int64_t>(&p))
      rc = sqlite3_bind_int64(stmt_, i + 1, *n);
    else if (auto* s = std::get_if<std::string>(&p))
      rc = sqlite3_bind_text(stmt_, i + 1, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
    else {
      // An owned string is bound with SQLITE_TRANSIENT, which makes SQLite copy it; a view is
      // bound with SQLITE_STATIC, so SQLite reads the caller's bytes during the step.
      const auto& view = std::get<std::string_view>(p);
      // A view that points nowhere is still a text, never NULL.
      rc = sqlite3_bind_text(stmt_, i + 1, view.data() ? view.data() : "", static_cast<int>(view.size()),
                             SQLITE_STATIC);
    }
    if (rc != SQLITE_OK) return tl::unexpected(watch_->failure_text(rc));
  }
  return {};
}

tl::expected<bool, std::string> Statement::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  return tl::unexpected(watch_->failure_text(rc));
}

void Statement::reset() {
  // sqlite3_reset keeps the old bindings, hence the separate clear.
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

std::optional<std::int64_t> Statement::column_int(int col) const {
  // Checked first because SQLite would convert: the text '12' gives nullopt here, not 12, and so
  // does NULL.
  if (sqlite3_column_type(stmt_, col) != SQLITE_INTEGER) return std::nullopt;
  return sqlite3_column_int64(stmt_, col);
}

std::optional<double> Statement::column_double(int col) const {
  int type = sqlite3_column_type(stmt_, col);
  // Integers are accepted too, so a stored 3 reads as 3.0.
  if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) return std::nullopt;
  return sqlite3_column_double(stmt_, col);
}

std::optional<std::string> Statement::column_text(int col) const {
  if (sqlite3_column_type(stmt_, col) != SQLITE_TEXT) return std::nullopt;
  // The text is fetched before its byte count, as SQLite's own conversion could change the length.
  // Using the count keeps any NUL bytes inside the text.
  auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
  return std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col)));
}

tl::expected<Connection, std::string> Connection::open(const std::string& path, OpenMode mode) {
  // c_str() would end at the NUL and open a different, shorter path.
  if (path.find('\0') != std::string::npos)
    return tl::unexpected("nul byte found in provided data at position: " + std::to_string(path.find('\0')));
  if (sqlite3_threadsafe() == 0) return tl::unexpected(std::string("SQLite was compiled or configured for single-threaded use only"));
  sqlite3* db = nullptr;
  // NOMUTEX leaves out SQLite's lock per connection, so callers must keep a connection to one
  // thread at a time.
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
  if (mode == OpenMode::CreateIfMissing) flags |= SQLITE_OPEN_CREATE;
#ifdef SQLITE_OPEN_EXRESCODE
  flags |= SQLITE_OPEN_EXRESCODE;
#endif
  int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails: the message is read from it
    // first, then it is closed.
    std::string msg = sqlite_message(db, rc);
    sqlite3_close(db);
    return tl::unexpected(msg);
  }
#ifndef SQLITE_OPEN_EXRESCODE
  sqlite3_extended_result_codes(db, 1);
#endif
  return Connection(db);
}

Connection::Connection(Connection&& other) noexcept : db_(other.db_), watch_(std::move(other.watch_)) {
  other.db_ = nullptr;
}

Connection::~Connection() { sqlite3_close(db_); }

tl::expected<Statement, std::string> Connection::prepare(std::string_view sql) {
  sqlite3_stmt* stmt = nullptr;
  // The length is passed, so sql needs no terminating NUL. Only the first statement in the text is
  // compiled.
  int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
  if (rc != SQLITE_OK) return tl::unexpected(watch_->failure_text(rc));
  return Statement(watch_.get(), stmt);
}

tl::expected<std::int64_t, std::string> Connection::execute(std::string_view sql, const std::vector<Param>& params) {
  auto stmt = prepare(sql);
  if (!stmt) return tl::unexpected(stmt.error());
  if (auto b = stmt->bind_all(params); !b) return tl::unexpected(b.error());
  auto has_row = stmt->step();
  if (!has_row) return tl::unexpected(has_row.error());
  if (*has_row) return tl::unexpected(std::string("Execute returned results - did you mean to call query?"));
  // Counts rows of the latest INSERT, UPDATE or DELETE; after a statement such as SAVEPOINT it is
  // still the earlier figure.
  return sqlite3_changes64(db_);
}

std::string Connection::last_error() const { return sqlite3_errmsg(db_); }

}  // namespace morvanta::sql
