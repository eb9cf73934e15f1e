#include "db/database.h"

#include <system_error>

#include <sqlite3.h>

#include <fmt/format.h>

#include "common/utf8_text.h"
#include "common/warning_log.h"
#include "db/damage_check.h"
#include "db/damaged_copy.h"
#include "db/log_check.h"
#include "db/schema.h"
#include "db/track_upsert.h"

namespace morvanta {

Database::Database(sql::Connection connection, std::string path)
    : path_(path), connection_(std::move(connection)), checkpoint_(std::move(path)) {
  connection_.damage().on_damage([this](std::string_view reason) { return on_damage(reason); });
}

std::string Database::on_damage(std::string_view reason) {
  checkpoint_.wait();  // the copy must not meet a copy of the log into the file
  auto copy = keep_damaged_copy(path_, damaged_part_);
  auto kept = [&] {
    if (!copy) return copy.error();
    std::string text = fmt::format("A copy of it is kept as \"{}\"", copy->file.string());
    if (copy->log) text += fmt::format(", and of its log as \"{}\"", copy->log->string());
    return text;
  };
  // Short enough for the page's one line; the log says what to do about it.
  std::string notice =
      fmt::format("The library database is damaged ({}); nothing more is saved into it. {}.", reason, kept());
  // A log left beside a new file would be read into it.
  const std::string to_move = damaged_part_ == DamagedPart::Log
                                  ? fmt::format("\"{}\" and \"{}-wal\"", path_, path_)
                                  : fmt::format("\"{}\"", path_);
  warn("db", "library database damaged",
       fmt::format("{} To start with an empty library, quit Morvanta and move {} away.", notice, to_move));
  return notice;
}

tl::expected<std::shared_ptr<Database>, std::string> Database::open(const std::filesystem::path& path,
                                                                     std::chrono::milliseconds damage_check_budget) {
  if (path.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) return tl::unexpected(ec.message());
  }
  const std::string& text = path.native();
  if (!is_valid_utf8(text)) return tl::unexpected("Invalid path: " + text);
  // Before SQLite reads the log, and drops what follows its damage.
  const auto log_damage = find_log_damage(text + "-wal");
  auto connection = sql::Connection::open(text);
  if (!connection) return tl::unexpected(connection.error());
  auto db = std::make_shared<Database>(std::move(*connection), text);
  auto conn = db->lock();
  sqlite3_busy_timeout(conn->raw(), 5000);
  auto prepared = [&]() -> tl::expected<void, std::string> {
    // A new file gets 16 KiB pages: rows carry covers inline, and a large row written in 4 KiB
    // pages costs four times the log frames. A file that exists keeps the size it has.
    if (auto r = conn->execute("PRAGMA page_size = 16384"); !r) return tl::unexpected(r.error());
    // Before anything that writes.
    if (log_damage) {
      db->damaged_part_ = DamagedPart::Log;
      conn->damage().found(*log_damage);
    } else {
      look_for_damage(*conn, damage_check_budget);
    }
    if (conn->damaged()) return {};
    // Before the journal mode, which would rewrite the header of a file that cannot be brought up to date.
    if (auto r = bring_schema_up_to_date(*conn); !r) return tl::unexpected(r.error());
    // WAL with synchronous=NORMAL: crash-safe and far faster for one-statement writes.
    auto stmt = conn->prepare("PRAGMA journal_mode = WAL");
    if (!stmt) return tl::unexpected(stmt.error());
    if (auto s = stmt->step(); !s) return tl::unexpected(s.error());
    if (auto r = conn->execute("PRAGMA synchronous = NORMAL"); !r) return tl::unexpected(r.error());
    return {};
  }();
  // A damaged file serves what can still be read.
  if (!prepared && !conn->damaged()) return tl::unexpected(prepared.error());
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
