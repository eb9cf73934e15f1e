// The library commands as the page calls them: argument texts, answers as JSON.

#include <string>

#include "app/dispatcher.h"
#include "db/library_queries.h"
#include "db/playlists.h"
#include "recording_app.h"
#include "test_support.h"

namespace morvanta {
namespace {

using test_support::RecordingApp;

// Calls the library commands through a Dispatcher on the test database, with no HTTP between, so a
// failure points at the command or its arguments.
class LibraryCommandsTest : public testing::DatabaseTest {
 protected:
  // The dispatcher already refers to this state holder when the database is put into it; that has
  // to be done before the first call.
  void SetUp() override {
    auto state = std::make_shared<AppState>();
    state->db = db_;
    managed_.manage(state);
  }
  CommandResult call(const std::string& name, const std::string& args) {
    auto parsed = json::parse(args);
    EXPECT_TRUE(parsed) << parsed.error();
    // Stays in place when a command never replies, so that silence shows up as an error and not as
    // an empty success.
    CommandResult result = answer_error("no answer");
    // The reply writes into a local variable that is returned on the next line, so these commands
    // have to answer before handle_call comes back.
    dispatcher_.handle_call(name, *parsed, [&](CommandResult r) { result = std::move(r); });
    return result;
  }
  std::string ok(const std::string& name, const std::string& args) {
    auto r = call(name, args);
    EXPECT_TRUE(r) << name << ": " << r.error();
    return r.value_or("");
  }

  // The dispatcher is built from the three members before it and has to remain the last of them,
  // so that it is also destroyed first.
  RecordingApp app_;
  ManagedState managed_;
  TaskPool pool_{1};
  Dispatcher dispatcher_{app_, managed_, pool_};
};

TEST_F(LibraryCommandsTest, PlaylistRoundTrip) {
  auto created = json::parse(ok("create_playlist", R"({"name":"Road","description":""})")).value();
  // The id and the creation time are made by the command, so the later checks take them from its
  // answer.
  std::string id = created.find("id")->as_string();
  Track track = testing::make_track("v1", "https://img/1");
  std::string track_json = track_to_json(track);
  EXPECT_EQ(ok("add_to_playlist", R"({"playlistId":")" + id + R"(","track":)" + track_json + "}"), "null");
  EXPECT_EQ(ok("get_playlist_tracks", R"({"playlistId":")" + id + R"("})"), tracks_to_json({track}));
  EXPECT_EQ(ok("rename_playlist", R"({"playlistId":")" + id + R"(","name":"Trip"})"), "null");
  // The listing has to show the new name, and the single track supplies the count of 1, the cover
  // and the one entry in the list of covers.
  Playlist listed{id, "Trip", "", "https://img/1", {"https://img/1"}, 1, created.find("createdAt")->as_string()};
  EXPECT_EQ(ok("get_playlists", "{}"), "[" + playlist_to_json(listed) + "]");
  EXPECT_EQ(ok("remove_from_playlist", R"({"playlistId":")" + id + R"(","trackId":"v1"})"), "null");
  EXPECT_EQ(ok("get_playlist_tracks", R"({"playlistId":")" + id + R"("})"), "[]");
  EXPECT_EQ(ok("delete_playlist", R"({"playlistId":")" + id + R"("})"), "null");
  EXPECT_EQ(ok("get_playlists", "{}"), "[]");
}

TEST_F(LibraryCommandsTest, TrackListsAnswerTheirRowsAsTrackRecordsAndTheirFirstRowsOnAsk) {
  auto created = json::parse(ok("create_playlist", R"({"name":"Long","description":""})")).value();
  std::string id = created.find("id")->as_string();
  Track quoted = testing::make_track("q1");
  // A quote, a backslash, a line break, a control character and a two-byte letter: all of them
  // must survive the way through JSON and the database.
  quoted.title = "Say \"Hi\"\\\n\x01 \xc3\xa9";
  Track local = test_support::local_track("l1");
  for (const Track& t : {quoted, local, testing::make_track("v3")}) {
    ASSERT_TRUE(add_track_to_playlist(*db_, id, t));
    EXPECT_EQ(ok("toggle_like_track", R"({"liked":true,"track":)" + track_to_json(t) + "}"), "null");
  }
  // The expected rows are read straight from the database, so the checks below are about how the
  // command limits and writes them, not about their order.
  auto stored = get_playlist_tracks(*db_, id).value();
  ASSERT_EQ(stored.size(), 3u);
  auto liked = get_library_tracks(*db_, "liked").value();
  ASSERT_EQ(liked.size(), 3u);
  // Both long lists answer their first rows when asked for a limit, and all of them without one.
  struct List {
    std::string command, args;
    std::vector<Track> whole;
  };
  // The argument texts lack their closing brace, so that each check can either close them or add a
  // limit first.
  for (const List& list : {List{"get_playlist_tracks", R"({"playlistId":")" + id + "\"", stored},
                           List{"get_library_tracks", R"({"filter":"liked")", liked}}) {
    SCOPED_TRACE(list.command);
    EXPECT_EQ(ok(list.command, list.args + "}"), tracks_to_json(list.whole));
    EXPECT_EQ(ok(list.command, list.args + R"(,"limit":null})"), tracks_to_json(list.whole));
    EXPECT_EQ(ok(list.command, list.args + R"(,"limit":2})"), tracks_to_json({list.whole[0], list.whole[1]}));
    EXPECT_EQ(ok(list.command, list.args + R"(,"limit":0})"), "[]");
    // This is the largest 64-bit value, 2^64 - 1. It has to mean the whole list, without wrapping
    // round to a negative or small number.
    EXPECT_EQ(ok(list.command, list.args + R"(,"limit":18446744073709551615})"), tracks_to_json(list.whole));
    EXPECT_EQ(call(list.command, list.args + R"(,"limit":-1})").error(),
              "invalid args `limit` for command `" + list.command + "`: invalid value: integer `-1`, expected u64");
  }
}

TEST_F(LibraryCommandsTest, ProfilesAndWrapped) {
  EXPECT_EQ(ok("get_profiles", "{}"),
            R"([{"id":"default","name":"Morvanta Listener","email":"","avatarColor":"#1db954","isActive":true}])");
  EXPECT_EQ(ok("save_profile", R"({"id":"default","name":"Me","email":"me@x","avatarColor":"#fff"})"),
            R"({"id":"default","name":"Me","email":"me@x","avatarColor":"#fff","isActive":true})");
  // A null id asks for a new profile. Its id is not known beforehand, so only the length is
  // checked.
  auto saved = json::parse(ok("save_profile", R"({"id":null,"name":"Two","email":"","avatarColor":"#000"})")).value();
  EXPECT_EQ(saved.find("id")->as_string().size(), 36u);
  // Chosen explicitly, so that the flags checked below do not depend on whether saving a new
  // profile also makes it the active one.
  EXPECT_EQ(ok("switch_profile", R"({"id":"default"})"), "null");
  auto profiles = json::parse(ok("get_profiles", "{}")).value().as_array();
  ASSERT_EQ(profiles.size(), 2u);
  EXPECT_TRUE(profiles[0].find("isActive")->as_bool());
  EXPECT_FALSE(profiles[1].find("isActive")->as_bool());
  // Unlike a limit, a year may be negative. Only the start of the answer is compared, which is
  // enough to show the year and an empty total.
  EXPECT_EQ(ok("get_wrapped_stats", R"({"year":-1})").rfind(R"({"year":-1,"totalMinutes":0,)", 0), 0u);
}

TEST_F(LibraryCommandsTest, ScanOfAFolderWithoutAudioIsEmpty) {
  testing::TempDir empty;
  EXPECT_EQ(ok("scan_local_music", R"({"folderPath":")" + empty.path().string() + R"("})"), "[]");
}

}  // namespace
}  // namespace morvanta
