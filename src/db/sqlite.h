#pragma once
// RAII over one SQLite connection. Errors are texts: SQLite's own message, or the
// layer's fixed texts.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <tl/expected.hpp>

#include "db/damage_watch.h"
#include "db/sql_statement.h"

struct sqlite3;

namespace morvanta::sql {

class Connection {
 public:
  // Whether opening creates a missing file.
  enum class OpenMode { CreateIfMissing, ExistingOnly };

  static tl::expected<Connection, std::string> open(const std::string& path,
                                                    OpenMode mode = OpenMode::CreateIfMissing);
  Connection(Connection&& other) noexcept;
  Connection& operator=(Connection&&) = delete;
  ~Connection();

  tl::expected<Statement, std::string> prepare(std::string_view sql);
  // Runs one statement that yields no rows; answers the number of changed rows.
  tl::expected<std::int64_t, std::string> execute(std::string_view sql, const std::vector<Param>& params = {});
  // Runs a query and hands every row to `visit`, in order.
  template <class F>
  tl::expected<void, std::string> for_each_row(std::string_view sql, const std::vector<Param>& params, F visit) {
    auto stmt = prepare(sql);
    if (!stmt) return tl::unexpected(stmt.error());
    if (auto b = stmt->bind_all(params); !b) return tl::unexpected(b.error());
    for (;;) {
      auto has_row = stmt->step();
      if (!has_row) return tl::unexpected(has_row.error());
      if (!*has_row) return {};
      visit(*stmt);
    }
  }

  // Runs a query and maps every row; all or nothing.
  template <class F>
  auto query(std::string_view sql, const std::vector<Param>& params, F map_row)
      -> tl::expected<std::vector<decltype(map_row(std::declval<Statement&>()))>, std::string> {
    using T = decltype(map_row(std::declval<Statement&>()));
    std::vector<T> rows;
    auto done = for_each_row(sql, params, [&](Statement& row) { rows.push_back(map_row(row)); });
    if (!done) return tl::unexpected(done.error());
    return rows;
  }

  std::string last_error() const;
  sqlite3* raw() const { return db_; }

  // How the connection tells damage to its file; see DamageWatch.
  DamageWatch& damage() { return *watch_; }
  bool damaged() const { return watch_->damaged(); }

 private:
  explicit Connection(sqlite3* db) : db_(db), watch_(std::make_unique<DamageWatch>(db)) {}
  sqlite3* db_ = nullptr;
  std::unique_ptr<DamageWatch> watch_;  // on the heap: statements keep its address across moves
};

}  // namespace morvanta::sql
