#include "db/damage_check.h"

#include <sqlite3.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "common/warning_log.h"

namespace morvanta {

void look_for_damage(sql::Connection& connection, std::chrono::milliseconds budget) {
  if (budget <= std::chrono::milliseconds::zero()) return;
  // SQLite's walk over the pages heeds an interrupt, not its progress handler.
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  std::jthread watchdog;
  try {
    watchdog = std::jthread([&] {
      std::unique_lock lock(mutex);
      if (!finished.wait_for(lock, budget, [&] { return done; })) sqlite3_interrupt(connection.raw());
    });
  } catch (const std::system_error&) {
    return;  // a check without a bound could hold the start up for long
  }
  // One problem is enough to know.
  auto answer = connection.query("PRAGMA quick_check(1)", {}, [](sql::Statement& s) { return s.column_text(0); });
  {
    std::lock_guard lock(mutex);
    done = true;
  }
  finished.notify_one();
  watchdog.join();
  // A failure that is no damage (cut short, out of memory) tells nothing either way.
  if (!answer || answer->empty() || !answer->front() || *answer->front() == "ok") return;
  std::string found = *answer->front();
  std::replace(found.begin(), found.end(), '\n', ' ');  // one line in the log
  warn("db", "the check at open found damage", found);
  connection.damage().found(sqlite3_errstr(SQLITE_CORRUPT));
}

}  // namespace morvanta
