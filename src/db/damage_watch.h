#pragma once
// Watches one connection's answers for SQLite's word that its file is damaged (a
// corrupt page, or no database where the file should be one).

#include <atomic>
#include <functional>
#include <string>
#include <string_view>

struct sqlite3;

namespace morvanta::sql {

class DamageWatch {
 public:
  // Given SQLite's reason, answers the text every later failure of the kind answers.
  using OnDamage = std::function<std::string(std::string_view reason)>;

  explicit DamageWatch(sqlite3* db) : db_(db) {}

  // Without a handler the watch only passes SQLite's messages on.
  void on_damage(OnDamage handler) { on_damage_ = std::move(handler); }

  // The text for a failure with result code `rc`. The first damage answer rolls back the
  // open transaction and stops every later write on the connection, including the copy of
  // the log into the file at close; from then on damage and refused writes answer the
  // handler's text.
  std::string failure_text(int rc);
  // The same, for damage found by other means.
  void found(std::string_view reason);

  bool damaged() const { return damaged_.load(std::memory_order_acquire); }
  // The handler's text, once damaged.
  const std::string& notice() const { return notice_; }

 private:
  sqlite3* db_;
  OnDamage on_damage_;
  std::string notice_;
  std::atomic<bool> damaged_ = false;
};

// SQLite's message for `rc`, or the result code's description when it has none.
std::string sqlite_message(sqlite3* db, int rc);

}  // namespace morvanta::sql
