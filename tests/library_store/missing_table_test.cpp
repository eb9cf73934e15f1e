// A store whose table is gone: every command that needs it answers SQLite's text.

#include <functional>
#include <string>
#include <vector>

#include "db/playlists.h"
#include "db/profiles.h"
#include "db/wrapped_stats.h"
#include "test_support.h"

namespace morvanta {
namespace {

using testing::make_track;
using testing::open_database;
using testing::TempDir;

// Folds a result into one comparable string. Success becomes "no error", which matches none of the
// expected messages, so a command that wrongly succeeds fails the comparison and shows why.
template <class T>
std::string error_of(const tl::expected<T, std::string>& result) {
  return result ? "no error" : result.error();
}

// Runs after the table has been dropped, so it relies on insert_playlist not needing
// playlist_tracks. If the insert fails, the expectation reports it and the case goes on with an
// empty id.
std::string new_playlist(Database& db) {
  auto p = insert_playlist(db, "Mix", "");
  EXPECT_TRUE(p) << p.error();
  return p ? p->id : "";
}

TEST(MissingTable, CommandsAnswerTheStoreError) {
  struct Case {
    const char* table;
    const char* command;
    std::function<std::string(Database&)> run;
  };
  // Each case opens its own database in its own directory, because a dropped table would otherwise
  // stay missing for the cases after it.
  for (const Case& c : std::vector<Case>{
           {"wrapped_track_plays", "get_wrapped_stats", [](Database& db) { return error_of(get_wrapped_stats(db, 2026)); }},
           {"user_profiles", "get_profiles", [](Database& db) { return error_of(get_profiles(db)); }},
           {"user_profiles", "upsert_profile",
            [](Database& db) { return error_of(upsert_profile(db, std::nullopt, "a", "b", "c")); }},
           {"user_profiles", "switch_profile", [](Database& db) { return error_of(switch_profile(db, "x")); }},
           {"playlist_tracks", "add_track_to_playlist",
            [](Database& db) { return error_of(add_track_to_playlist(db, new_playlist(db), make_track("a"))); }},
           {"playlist_tracks", "get_playlists", [](Database& db) { return error_of(get_playlists(db)); }},
           {"playlist_tracks", "delete_playlist",
            [](Database& db) { return error_of(delete_playlist(db, new_playlist(db))); }},
       }) {
    TempDir dir;
    auto db = open_database(dir);
    // What lock() returns lives only until the end of this statement, so it is gone before the
    // command under test runs.
    ASSERT_TRUE(db->lock()->execute(std::string("DROP TABLE ") + c.table));
    EXPECT_EQ(c.run(*db), std::string("no such table: ") + c.table) << c.command;
  }
}

}  // namespace
}  // namespace morvanta
