#pragma once
// RAII over one prepared SQLite statement and the parameters it binds. Errors are
// texts: SQLite's own message, or the layer's fixed texts.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <tl/expected.hpp>

struct sqlite3_stmt;

namespace morvanta::sql {

class DamageWatch;

// A positional parameter: NULL, a 64-bit integer, a text, or a text read in place.
using Param = std::variant<std::nullptr_t, std::int64_t, std::string, std::string_view>;

Param param(bool b);
Param param(std::string s);
Param param(const char* s);
Param param(std::int64_t n);
// A LIMIT's row count: SQLite's integers are signed, so a count beyond their range, like none
// (nullopt), binds -1, which means every row.
Param limit_param(std::optional<std::uint64_t> rows);
// Bound without a copy: the text must outlive the statement's step.
Param param_in_place(const std::string& s);
Param param_in_place(const std::optional<std::string>& s);
template <class T>
Param param(const std::optional<T>& v) {
  if (!v) return nullptr;
  if constexpr (std::is_integral_v<T>)
    return static_cast<std::int64_t>(*v);
  else
    return std::string(*v);
}

class Statement {
 public:
  Statement() = default;
  Statement(DamageWatch* watch, sqlite3_stmt* stmt) : watch_(watch), stmt_(stmt) {}
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  ~Statement();

  // Binds ?1, ?2, ... in order; fails when the statement expects another count.
  tl::expected<void, std::string> bind_all(const std::vector<Param>& params);
  // True when a row is ready, false when done.
  tl::expected<bool, std::string> step();
  // Makes the statement ready to run again with new bindings.
  void reset();

  sqlite3_stmt* raw() const { return stmt_; }
  std::optional<std::int64_t> column_int(int col) const;
  std::optional<double> column_double(int col) const;
  std::optional<std::string> column_text(int col) const;

 private:
  DamageWatch* watch_ = nullptr;  // the connection's: its failures are told apart there
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace morvanta::sql
