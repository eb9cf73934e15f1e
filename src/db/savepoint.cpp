/*
 * Opens a named savepoint on construction and rolls it back on destruction unless release()
 * succeeded.
 */
#include "db/savepoint.h"
#include "common/warning_log.h"

namespace morvanta {

Savepoint::Savepoint(std::string name, Execute execute)
    : name_(std::move(name)), execute_(std::move(execute)), open_(execute_("SAVEPOINT " + name_)) {}

Savepoint::~Savepoint() {
  if (!open_ || done_) return;
  // ROLLBACK TO undoes the changes but keeps the savepoint open, so RELEASE must follow to end it.
  auto rolled_back = execute_("ROLLBACK TO " + name_).and_then([&](auto) { return execute_("RELEASE " + name_); });
  if (!rolled_back) warn_once("db", "savepoint not rolled back", rolled_back.error());
}

tl::expected<void, std::string> Savepoint::opened() const {
  if (!open_) return tl::unexpected(open_.error());
  return {};
}

tl::expected<void, std::string> Savepoint::release() {
  if (auto opened_ok = opened(); !opened_ok) return opened_ok;
  auto r = execute_("RELEASE " + name_);
  if (!r) return tl::unexpected(r.error());
  // Set only after success, so a failed RELEASE still leaves the rollback to the destructor.
  done_ = true;
  return {};
}

}  // namespace morvanta
