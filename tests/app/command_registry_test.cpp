/*
 * Tests the command table and the path of a call through it: lookup by name, reading of arguments,
 * the command's body, and the answer as JSON or error text. Most cases send JSON through a real
 * dispatcher with a fresh database and an audio engine whose command channel the test holds, so
 * side effects can be checked as well as answers. The remaining cases build an invocation or a
 * dispatcher by hand to reach a missing state, a throwing body and tasks that are still queued
 * when the dispatcher is destroyed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>
#include <future>
#include <set>

#include "app/command_registry.h"
#include "audio_engine/audio_engine.h"
#include "app/dispatcher.h"
#include "dispatcher_call.h"
#include "db/track.h"
#include "recording_app.h"
#include "recording_listener.h"
#include "temp_dir.h"
#include "test_tracks.h"

using namespace morvanta;
using morvanta::test_support::RecordingApp;

namespace {

// Wires a dispatcher to a fresh state for each test. Members are destroyed in reverse order, so
// the dispatcher goes before the pool, state and shell it refers to, and the temporary folder goes
// last, after the database inside it has been released.
class Registry : public ::testing::Test {
 protected:
  void SetUp() override {
    auto state = std::make_shared<AppState>();
    state->db = *Database::open(dir_.path() / "morvanta.db");
    db_ = state->db;
    // The test keeps the receiving end, so whatever a command sends to the engine stays in the
    // channel and can be looked at.
    auto [sender, receiver] = make_channel<AudioCommand>();
    receiver_.emplace(std::move(receiver));
    state->engine = std::make_shared<AudioEngine>(std::move(sender), std::make_shared<SharedPlaybackState>(),
                                                  EqSettings{}, std::make_shared<test_support::RecordingListener>());
    engine_ = state->engine;
    // The dispatcher was built with an empty ManagedState and refers to it, so state registered
    // here is what later calls find.
    managed_.manage(state);
  }

  // Waits for the answer whether the command runs at once or on the pool, so a test can check side
  // effects right after it returns.
  std::string call(const std::string& name, const std::string& args_json) {
    return test_support::dispatch_call(dispatcher_, name, args_json);
  }

  test_support::TempDir dir_;
  RecordingApp shell_;
  ManagedState managed_;
  TaskPool pool_{2};
  Dispatcher dispatcher_{shell_, managed_, pool_};
  std::shared_ptr<Database> db_;
  std::shared_ptr<AudioEngine> engine_;
  std::optional<AudioCommandReceiver> receiver_;
};

// Written out by hand and not read from the tables, so a command that is dropped or renamed makes
// a test fail.
const std::vector<std::string> kAllCommands{
    "search_music", "prefetch_track", "import_spotify_playlist", "import_spotify_csv", "get_smart_radio",
    "play_track", "pause_playback", "resume_playback", "seek_playback", "set_volume", "set_eq_bands",
    "set_bit_perfect", "get_playback_state", "download_track", "scan_local_music", "get_library_tracks",
    "get_recently_played", "toggle_like_track", "create_playlist", "get_playlists", "add_to_playlist",
    "get_playlist_tracks", "rename_playlist", "delete_playlist", "remove_from_playlist", "get_profiles",
    "save_profile", "switch_profile", "get_wrapped_stats", "start_oauth_login", "get_lyrics"};

}  // namespace

// Checks the set of commands from both sides: each listed name must be found, and the four tables
// together must have no more rows than the list has names.
TEST_F(Registry, HoldsTheThirtyOneCommandsWithTheEightTasks) {
  std::set<std::string> tasks;
  for (const auto& name : kAllCommands) {
    const CommandEntry* entry = dispatcher_.find(name);
    ASSERT_NE(entry, nullptr) << name;
    // Any mode other than AtOnce counts as a task, so moving a command between the two kinds
    // changes this set.
    if (entry->mode != RunMode::AtOnce) tasks.insert(name);
  }
  EXPECT_EQ(tasks, (std::set<std::string>{"search_music", "prefetch_track", "import_spotify_playlist",
                                          "import_spotify_csv", "get_smart_radio", "play_track", "download_track",
                                          "get_lyrics"}));
  // The lookup loop cannot notice an extra command; the row count can, because a 32nd row would
  // break it.
  std::size_t rows = library_commands().size() + playback_commands().size() + online_commands().size() +
                     account_commands().size();
  EXPECT_EQ(rows, 31u);
}

// The names differ from real ones by case, a trailing space, a missing ending or an added one, so
// neither case folding, trimming nor prefix matching can slip into the lookup.
TEST_F(Registry, MatchesWholeNamesExactly) {
  for (const char* name : {"Get_library_tracks", "get_library_tracks ", "get_library", "get_library_tracks_all",
                           "", "GET_PLAYLISTS"}) {
    EXPECT_EQ(call(name, "{}"), std::string("error: Command ") + name + " not found");
  }
}

// An argument error names the key, the command and the reader's detail, and comes before the
// command's body: nothing is stored and nothing reaches the engine.
TEST_F(Registry, ArgumentErrorsNameTheKeyTheCommandAndTheDetail) {
  // The arguments are a std::string because one row is put together at run time from a track's
  // JSON.
  struct Case {
    const char* command;
    std::string args;
    const char* expected;
  };
  const std::string track = track_to_json(test_support::service_track("t1"));
  // Rows cover a wrong type, a value out of range, a missing key and null. 2147483648 is one more
  // than the largest i32, so it is an invalid value and not an invalid type. The save_profile row
  // without an id is refused for avatarColor only, so a missing id is not what stops it. The last
  // three rows succeed in reading their arguments; the one with "extra" shows that an unknown key
  // is ignored.
  for (const Case& c : std::vector<Case>{
           {"get_recently_played", R"({"limit":-1})",
            "error: invalid args `limit` for command `get_recently_played`: invalid value: integer `-1`, expected u64"},
           {"get_recently_played", R"({"limit":2.5})",
            "error: invalid args `limit` for command `get_recently_played`: invalid type: floating point `2.5`, "
            "expected u64"},
           {"get_recently_played", R"({})",
            "error: invalid args `limit` for command `get_recently_played`: command get_recently_played missing "
            "required key limit"},
           {"get_recently_played", R"({"limit":null})",
            "error: invalid args `limit` for command `get_recently_played`: invalid type: null, expected u64"},
           {"get_library_tracks", R"({"filter":5})",
            "error: invalid args `filter` for command `get_library_tracks`: invalid type: integer `5`, expected a "
            "string"},
           {"get_library_tracks", R"([])",
            "error: invalid args `filter` for command `get_library_tracks`: command get_library_tracks missing "
            "required key filter"},
           {"toggle_like_track", R"({"track":{"id":"x"},"liked":true})",
            "error: invalid args `track` for command `toggle_like_track`: missing field `title`"},
           {"toggle_like_track", R"({"track":)" + track + "}",
            "error: invalid args `liked` for command `toggle_like_track`: command toggle_like_track missing "
            "required key liked"},
           {"create_playlist", R"({"name":"x"})",
            "error: invalid args `description` for command `create_playlist`: command create_playlist missing "
            "required key description"},
           {"add_to_playlist", R"({"playlistId":"p"})",
            "error: invalid args `track` for command `add_to_playlist`: command add_to_playlist missing required key "
            "track"},
           {"save_profile", R"({"id":5,"name":"a","email":"b","avatarColor":"c"})",
            "error: invalid args `id` for command `save_profile`: invalid type: integer `5`, expected a string"},
           {"save_profile", R"({"name":"a","email":"b"})",
            "error: invalid args `avatarColor` for command `save_profile`: command save_profile missing required key "
            "avatarColor"},
           {"get_wrapped_stats", R"({"year":"2026"})",
            "error: invalid args `year` for command `get_wrapped_stats`: invalid type: string \"2026\", expected i32"},
           {"get_wrapped_stats", R"({"year":2147483648})",
            "error: invalid args `year` for command `get_wrapped_stats`: invalid value: integer `2147483648`, expected "
            "i32"},
           {"scan_local_music", R"({"folderPath":null})",
            "error: invalid args `folderPath` for command `scan_local_music`: invalid type: null, expected a string"},
           {"seek_playback", R"({"positionMs":1500.5})",
            "error: invalid args `positionMs` for command `seek_playback`: invalid type: floating point `1500.5`, "
            "expected u64"},
           {"seek_playback", R"({"positionMs":-1})",
            "error: invalid args `positionMs` for command `seek_playback`: invalid value: integer `-1`, expected u64"},
           {"seek_playback", "{}",
            "error: invalid args `positionMs` for command `seek_playback`: command seek_playback missing required key "
            "positionMs"},
           {"set_volume", R"({"volume":"loud"})",
            "error: invalid args `volume` for command `set_volume`: invalid type: string \"loud\", expected f32"},
           {"set_eq_bands", R"({"bands":{"0":1}})",
            "error: invalid args `bands` for command `set_eq_bands`: invalid type: map, expected a sequence"},
           {"set_eq_bands", R"({"bands":[1,2,3,4,5,6,7,8,9,"x"]})",
            "error: invalid args `bands` for command `set_eq_bands`: invalid type: string \"x\", expected f32"},
           {"set_bit_perfect", R"({"enabled":1})",
            "error: invalid args `enabled` for command `set_bit_perfect`: invalid type: integer `1`, expected a "
            "boolean"},
           {"play_track", R"({"track":{"id":"x"}})",
            "error: invalid args `track` for command `play_track`: missing field `title`"},
           // Well-formed arguments reach the body.
           {"scan_local_music", R"({"folderPath":"/no/such/folder"})", "error: Folder not found: /no/such/folder"},
           {"get_recently_played", R"({"limit":0})", "[]"},
           {"get_library_tracks", R"({"filter":"liked","extra":1})", "[]"},
       }) {
    EXPECT_EQ(call(c.command, c.args), c.expected) << c.command << " " << c.args;
  }
  // The refused create_playlist call must have left no playlist behind.
  EXPECT_EQ(call("get_playlists", "{}"), "[]");
  // "t1" was sent complete in the toggle_like_track row that lacks "liked", so this shows that a
  // valid first argument is not stored before the second has been read.
  EXPECT_FALSE(db_->get_track_by_id("t1")->has_value());
  // A deadline of now makes the receiver look without waiting; a command sent by one of the
  // refused playback calls would already be in the channel.
  EXPECT_FALSE(std::holds_alternative<AudioCommand>(receiver_->receive_until(std::chrono::steady_clock::now())));
  // Both set_eq_bands rows are refused before the engine gets new bands, including the one whose
  // first nine values are valid, so the generation is still 1.
  EXPECT_EQ(engine_->eq_generation(), 1u);
}

// The database starts empty, so liking has to store the track as well as mark it. The listing is
// compared as whole JSON text, which makes any other field changed on the way a failure.
TEST_F(Registry, LikeThenListRoundTrip) {
  std::string track = track_to_json(test_support::service_track("t1"));
  EXPECT_EQ(call("toggle_like_track", R"({"track":)" + track + R"(,"liked":true})"), "null");
  Track liked = test_support::service_track("t1");
  liked.isLiked = true;
  EXPECT_EQ(call("get_library_tracks", R"({"filter":"liked"})"), "[" + track_to_json(liked) + "]");
}

// "liked" is false before the track and true after it; the stored row shows that the later value
// won.
TEST_F(Registry, AKeyGivenTwiceCountsWithItsLastValue) {
  std::string track = track_to_json(test_support::service_track("t1"));
  EXPECT_EQ(call("toggle_like_track", R"({"liked":false,"track":)" + track + R"(,"liked":true})"), "null");
  // The outer dereference opens the lookup result, the inner one the optional row.
  EXPECT_TRUE((**db_->get_track_by_id("t1")).isLiked);
}

// Builds the invocation directly, since the fixture registers a state for its tests. The text is
// compared whole because the page receives it as the error.
TEST(RegistryState, MissingStateFailsWithTheShellText) {
  RecordingApp shell;
  ManagedState empty;
  Invocation call("get_profiles", json::Object{}, shell, empty);
  EXPECT_EQ(call.state().error(),
            "state not managed for field `state` on command `get_profiles`. You must call `.manage()` before using "
            "this command");
}

// The second registration is refused, reported by false, and must not replace the pointer that
// commands may already be using.
TEST(RegistryState, TheFirstRegisteredStateStays) {
  ManagedState managed;
  auto first = std::make_shared<AppState>();
  EXPECT_TRUE(managed.manage(first));
  EXPECT_FALSE(managed.manage(std::make_shared<AppState>()));
  EXPECT_EQ(managed.get(), first);
}

// A body that throws must still produce a result, or the caller would wait for an answer that
// never comes. An exception derived from std::exception adds its text; the thrown 42 has none, so
// only the command name is reported.
TEST(Dispatch, AnExceptionEscapingABodyIsAnsweredAsAnErrorText) {
  struct Case {
    CommandResult (*run)(Invocation&);
    const char* error;
  };
  RecordingApp shell;
  ManagedState managed;
  for (const Case& c : {
           Case{[](Invocation&) -> CommandResult { throw std::runtime_error("boom"); }, "get_playlists failed: boom"},
           Case{[](Invocation&) -> CommandResult { throw 42; }, "get_playlists failed"},
       }) {
    Invocation call("get_playlists", json::Object{}, shell, managed);
    CommandResult r = run_command(CommandEntry{"get_playlists", RunMode::AtOnce, c.run}, call);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), c.error);
  }
}

// The program's shut-down order: the dispatcher goes first, the pool then runs what is queued.
TEST(Dispatch, QueuedTasksOutliveTheirDispatcher) {
  RecordingApp shell;
  ManagedState managed;  // no state: the task answers at once without one
  // Declared outside the block so that the promises outlive the pool, whose tasks fill them
  // through references.
  std::vector<std::promise<CommandResult>> answers(3);
  {
    // With a single worker, one blocked task is enough to keep the calls behind it in the queue.
    TaskPool pool(1);
    std::promise<void> gate;
    // Occupies the worker until the gate opens; share() gives a copyable future, which lets the
    // closure be copied too.
    pool.spawn([opened = gate.get_future().share()] { opened.wait(); });
    // The dispatcher is built in a local buffer so that its memory can still be written to after
    // its destructor has run.
    alignas(Dispatcher) unsigned char storage[sizeof(Dispatcher)];
    auto* dispatcher = new (storage) Dispatcher(shell, managed, pool);
    for (auto& answer : answers)
      dispatcher->handle_call("search_music", json::Object{{"query", "x"}},
                              [&answer](CommandResult r) { answer.set_value(std::move(r)); });
    dispatcher->~Dispatcher();
    std::memset(storage, 0xA5, sizeof storage);  // a task that still reads the dispatcher fails here
    // Opened only after the dispatcher is gone and its bytes are overwritten; opened earlier, the
    // tasks could run while it was still alive and the test would prove nothing. The pool's
    // destructor at the end of the block then finishes the queue.
    gate.set_value();
  }
  for (auto& answer : answers) {
    // Each queued call must have been answered: a dropped task would leave its promise unset and
    // block here. The missing-state text shows that the command itself ran.
    CommandResult r = answer.get_future().get();
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.error().starts_with("state not managed for field `state` on command `search_music`")) << r.error();
  }
}

