#include "db/database.h"

#include <system_error>

#include <sqlite3.h>

#include "common/utf8_text.h"
#include "db/schema.h"
#include "db/track_upsert.h"

namespace morvanta {

tl::expected<std::shared_ptr<Database>, std::string> Database::open(const std::filesystem::path& path) {
  if (path.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) return tl::unexpected(ec.message());
  }
  const std::string& text = path.native();
  if (!is_valid_utf8(text)) return tl::unexpected("Invalid path: " + text);
  auto connection = sql::Connection::open(text);
  if (!connection) return tl::unexpected(connection.error());
  auto db = std::make_shared<Database>(std::move(*connection), text);
  auto conn = db->lock();
  sqlite3_busy_timeout(conn->raw(), 5000);
  // A new file gets 16 KiB pages: rows carry covers inline, and a large row written in 4 KiB
  // pages costs four times the log frames. A file that exists keeps the size it has.
  if (auto r = conn->execute("PRAGMA page_size = 16384"); !r) return tl::unexpected(r.error());
  // Before the journal mode, which would rewrite the header of a file that cannot be brought up to date.
  if (auto r = bring_schema_up_to_date(*conn); !r) return tl::unexpected(r.error());
  // WAL with synchronous=NORMAL: crash-safe and far faster for one-statement writes.
  {
    auto stmt = conn->prepare("PRAGMA journal_mode = WAL");
    if (!stmt) return tl::unexpected(stmt.error());
    if (auto s = stmt->step(); !s) return tl::unexpected(s.error());
  }
  if (auto r = conn->execute("PRAGMA synchronous = NORMAL"); !r) return tl::unexpected(r.error());
  return db;
}

tl::expected<std::optional<Track>, std::string> Database::get_track_by_id(std::string_view id) {
  auto conn = lock();
  auto rows = conn->query(std::string("SELECT ") + kTrackColumns + " FROM tracks WHERE id = ?1",
                          {sql::param(std::string(id))}, [](sql::Statement& s) { return track_from_row(s.raw()); });
  if (!rows) return tl::unexpected(rows.error());
  if (rows->empty()) return std::optional<Track>{};
  return std::optional<Track>{std::move(rows->front())};
}

tl::expected<void, std::string> Database::upsert_track(const Track& track) {
  auto conn = lock();
  return TrackUpsert::prepare(*conn).and_then([&](TrackUpsert upsert) { return upsert.run(track); });
}

}  // namespace morvanta
