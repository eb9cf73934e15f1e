/*
 * Keeps the rows of user_profiles and turns them into JSON. Reads go through one row reader, which
 * rebuilds a UserProfile from the columns in SELECT order, and the JSON texts come from one object
 * writer. The three database functions hold the connection from db.lock() until they return, so
 * their statements run as one group under that lock. Errors travel back as text, and the first one
 * ends the call.
 */
#include "db/profiles.h"

#include "common/json_write.h"
#include "common/time.h"
#include "common/uuid.h"
#include "db/column_read.h"
#include "db/savepoint.h"

namespace morvanta {

namespace {

// Depends on column order: 0 to 3 must be id, name, email and avatar_color, as text_fields lists
// them, and 4 must be is_active. A SELECT with another order would put values into the wrong
// fields.
tl::expected<UserProfile, std::string> profile_from_row(const sql::Statement& row) {
  UserProfile p;
  std::string* text_fields[] = {&p.id, &p.name, &p.email, &p.avatarColor};
  for (int col = 0; col < 4; ++col) {
    auto value = read_text_column(row, col);
    if (!value) return tl::unexpected(value.error());
    *text_fields[col] = std::move(*value);
  }
  auto active = read_int_column(row, 4);
  if (!active) return tl::unexpected(active.error());
  p.isActive = *active != 0;
  return p;
}

}  // namespace

// Writes one object at the end of out and leaves what is there. The single and the list form both
// pass this function on, so a new key shows up in both.
void write_profile_json(std::string& out, const UserProfile& p) {
  using namespace json;
  out += '{';
  write_key(out, "id", true);
  write_string(out, p.id);
  write_key(out, "name");
  write_string(out, p.name);
  write_key(out, "email");
  write_string(out, p.email);
  write_key(out, "avatarColor");
  write_string(out, p.avatarColor);
  write_key(out, "isActive");
  write_bool(out, p.isActive);
  out += '}';
}

std::string profile_to_json(const UserProfile& profile) {
  return json::json_text(profile, write_profile_json);
}

std::string profiles_to_json(const std::vector<UserProfile>& profiles) {
  return json::json_array_text(profiles, write_profile_json);
}

tl::expected<std::vector<UserProfile>, std::string> get_profiles(Database& db) {
  auto conn = db.lock();
  auto count = conn->query("SELECT COUNT(*) FROM user_profiles", {}, [](sql::Statement& s) { return s.column_int(0); });
  // A count that fails or yields no number is treated like zero, so the insert below runs and its
  // error, if any, is the one returned.
  bool empty = !count || count->empty() || !count->front() || *count->front() == 0;
  if (empty) {
    auto r = conn->execute(
        "INSERT INTO user_profiles (id, name, email, avatar_color, is_active, created_at) "
        "VALUES ('default', 'Morvanta Listener', '', '#1db954', 1, ?1)",
        {sql::param(now_utc_rfc3339())});
    if (!r) return tl::unexpected(r.error());
  }
  auto rows = conn->query("SELECT id, name, email, avatar_color, is_active FROM user_profiles ORDER BY created_at ASC",
                          {}, profile_from_row);
  if (!rows) return tl::unexpected(rows.error());
  std::vector<UserProfile> profiles;
  profiles.reserve(rows->size());
  // Two levels of failure: rows itself fails when the query does, while each element carries its
  // own result from profile_from_row. One unreadable row fails the whole list.
  for (auto& row : *rows) {
    if (!row) return tl::unexpected(row.error());
    profiles.push_back(std::move(*row));
  }
  return profiles;
}

tl::expected<UserProfile, std::string> upsert_profile(Database& db, const std::optional<std::string>& id,
                                                      std::string_view name, std::string_view email,
                                                      std::string_view avatar_color) {
  auto conn = db.lock();
  // An id that is given but not in the table is kept and becomes a new profile; a UUID is made
  // only for nullopt.
  UserProfile p{.id = id ? *id : new_uuid_v4(), .name = std::string(name), .email = std::string(email),
                .avatarColor = std::string(avatar_color), .isActive = true};
  std::string created_at = now_utc_rfc3339();
  // Clearing the flags must never stay behind on its own: both statements commit together.
  Savepoint change("profile_change", [&conn](std::string_view sql) { return conn->execute(sql); });
  // The savepoint is declared after conn and so is destroyed first: an early return below rolls
  // back while the lock is still held.
  if (auto opened = change.opened(); !opened) return tl::unexpected(opened.error());
  // Must come before the upsert, which sets the flag on its own row; the other way round, no
  // profile would be active.
  if (auto r = conn->execute("UPDATE user_profiles SET is_active = 0"); !r) return tl::unexpected(r.error());
  // On a known id the conflict branch leaves created_at alone, and get_profiles sorts by it. The
  // new time is used only for a row that is really inserted.
  auto r = conn->execute(
      "INSERT INTO user_profiles (id, name, email, avatar_color, is_active, created_at) "
      "VALUES (?1, ?2, ?3, ?4, 1, ?5) "
      "ON CONFLICT(id) DO UPDATE SET "
      "name = excluded.name, "
      "email = excluded.email, "
      "avatar_color = excluded.avatar_color, "
      "is_active = 1",
      {sql::param(p.id), sql::param(p.name), sql::param(p.email), sql::param(p.avatarColor),
       sql::param(created_at)});
  if (!r) return tl::unexpected(r.error());
  if (auto released = change.release(); !released) return tl::unexpected(released.error());
  return p;
}

tl::expected<void, std::string> switch_profile(Database& db, std::string_view id) {
  auto conn = db.lock();
  if (auto r = conn->execute("UPDATE user_profiles SET is_active = 0"); !r) return tl::unexpected(r.error());
  auto r = conn->execute("UPDATE user_profiles SET is_active = 1 WHERE id = ?1", {sql::param(std::string(id))});
  if (!r) return tl::unexpected(r.error());
  return {};
}

}  // namespace morvanta
