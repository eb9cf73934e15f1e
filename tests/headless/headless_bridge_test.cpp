#include <brotli/decode.h>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "fixture_text.h"
#include "headless_process.h"
#include "raw_http.h"
#include "db/track.h"
#include "shell/headless_bridge.h"
#include "temp_dir.h"
#include "test_tracks.h"

using namespace morvanta;
using morvanta::test_support::HeadlessProcess;
using morvanta::test_support::read_file;
using morvanta::test_support::RawConnection;
using morvanta::test_support::TempDir;
using namespace std::chrono_literals;

namespace {

// The folder is declared before the program because members are built in order and destroyed in
// reverse: it must exist before the program starts in it, and go only after the program object has
// gone.
class Headless : public ::testing::Test {
 protected:
  TempDir data_;
  HeadlessProcess app_{MORVANTA_HEADLESS, data_.path()};
};

}  // namespace

TEST_F(Headless, PrintsTheReadyLineAndCreatesItsFolders) {
  // The url carries the key in its fragment, so the printed address opens a connected page.
  std::smatch match;
  // The pattern has to cover the whole text, its closing newline included, so anything printed
  // around the object fails. The match refers into the ready line itself rather than to a copy.
  ASSERT_TRUE(std::regex_match(app_.ready_line(), match,
                               std::regex(R"re(\{"url":"http://127\.0\.0\.1:\d+/#key=([0-9a-f]{32})","key":"([0-9a-f]{32})"\}\n)re")))
      << app_.ready_line();
  EXPECT_EQ(match[1], match[2]);
  auto dir = data_.path() / "com.morvanta.app";
  EXPECT_TRUE(std::filesystem::exists(dir / "morvanta.db"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "tubelink_cache"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "bin"));
  // A plain start leaves this folder out, which is why the trimming test further down creates it
  // by hand.
  EXPECT_FALSE(std::filesystem::exists(dir / "stream_cache"));
}

// The two rows with a foreign host show that the right key does not make up for a wrong Host, and
// that the page, which is served without a key, still has its Host checked.
TEST_F(Headless, RefusesAWrongKeyAndAForeignHost) {
  struct Case {
    const char* name;
    std::string path;
    httplib::Headers headers;
    const char* body;  // a POST with this body, a GET without one
  };
  for (const Case& c : std::vector<Case>{
           {"no key", "/ipc/get_playlists", {}, "{}"},
           {"wrong key", "/ipc/get_playlists", {{"X-Invoke-Key", std::string(32, '0')}}, "{}"},
           {"wrong event key", "/events?key=nope", {}, nullptr},
           {"foreign host with the key", "/ipc/get_library_tracks",
            {{"X-Invoke-Key", app_.key()}, {"Host", "evil.example:80"}}, R"({"filter":""})"},
           {"foreign host for the page", "/", {{"Host", "attacker.test"}}, nullptr},
       }) {
    auto client = app_.client();
    auto answer = c.body ? client.Post(c.path, c.headers, c.body, "application/json") : client.Get(c.path, c.headers);
    // A failed transfer holds no response, so the test has to end here before the status is read
    // through it.
    ASSERT_TRUE(answer) << c.name;
    EXPECT_EQ(answer->status, 403) << c.name;
  }
}

TEST_F(Headless, AnswersUncompressedToABrowserThatAcceptsCompression) {
  auto c = app_.client();
  // Keeps httplib from unpacking the answer, so that the body compared below is the one that was
  // sent.
  c.set_decompress(false);
  auto answer = c.Post("/ipc/get_playlists", {{"X-Invoke-Key", app_.key()}, {"Accept-Encoding", "gzip, deflate, br"}}, "{}",
                       "application/json");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
  EXPECT_FALSE(answer->has_header("Content-Encoding"));
  EXPECT_EQ(answer->body, "[]");
}

TEST(LoopbackHost, NamesOnlyTheLoopbackAddressExactly) {
  struct Case {
    const char* host;
    bool loopback;
  };
  for (const Case& c : {
           Case{"127.0.0.1", true},
           Case{"127.0.0.1:8080", true},
           Case{"localhost", true},
           Case{"localhost:8080", true},
           Case{"[::1]", true},
           Case{"[::1]:8080", true},
           Case{"", false},
           Case{"localhost.attacker.test", false},
           Case{"127.0.0.1.attacker.test:80", false},
           Case{"127.0.0.10", false},
           Case{"127.0.0.1:", false},
           Case{"127.0.0.1:80x", false},
           Case{"127.0.0.1:80:80", false},
           Case{"evil.example:80", false},
           Case{"::1", false},
           Case{"[::1", false},
           Case{"[::1]x", false},
           Case{"[::1].attacker.test", false},
           Case{"[::2]:80", false},
           Case{"[::ffff:127.0.0.1]", false},
       }) {
    EXPECT_EQ(is_loopback_host(c.host), c.loopback) << c.host;
  }
}

// The key and the Host are checked on the headers: a refused caller never gets to send its body.
TEST_F(Headless, RefusesOnTheHeadersBeforeABodyIsRead) {
  struct Case {
    const char* name;
    std::string headers;
    const char* status_line;
  };
  const std::string key = "X-Invoke-Key: " + app_.key() + "\r\n";
  // The first two rows announce 100,000,000 bytes and none arrive, so an answer can only come from
  // the headers. The last row has a good key and Host and announces one byte more than 16 MiB (16
  // x 1,048,576 = 16,777,216), which leaves the size as the one reason to refuse.
  for (const Case& c : std::vector<Case>{
           {"no key", "Host: 127.0.0.1\r\nContent-Length: 100000000\r\n", "HTTP/1.1 403 Forbidden\r\n"},
           {"foreign host", "Host: evil.example\r\n" + key + "Content-Length: 100000000\r\n",
            "HTTP/1.1 403 Forbidden\r\n"},
           {"over the cap", "Host: 127.0.0.1\r\n" + key + "Content-Length: 16777217\r\n",
            "HTTP/1.1 413 Payload Too Large\r\n"},
       }) {
    RawConnection conn(app_.port());
    // Each row's headers end with their own line break; the one added here closes the header
    // block, and nothing is sent after it.
    conn.send("POST /ipc/get_playlists HTTP/1.1\r\n" + c.headers + "\r\n");
    EXPECT_TRUE(conn.receive(5s).starts_with(c.status_line)) << c.name;
    EXPECT_TRUE(conn.closed()) << c.name;
  }
}

TEST_F(Headless, SlowCallersAndHeldEventStreamsLeaveRoomForCalls) {
  // Holds all 128 connections open until the test ends, so the call at the bottom competes with
  // every one of them.
  std::vector<std::unique_ptr<RawConnection>> held;
  for (int i = 0; i < 64; ++i) {
    held.push_back(std::make_unique<RawConnection>(app_.port()));
    // One letter of a method is not a complete request line, so the server is left waiting for the
    // rest of the header.
    held.back()->send("P");
  }
  for (int i = 0; i < 64; ++i) {
    held.push_back(std::make_unique<RawConnection>(app_.port()));
    held.back()->send("GET /events?key=" + app_.key() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    // Waiting for the greeting makes sure that this stream is really being served before the next
    // one is opened.
    ASSERT_NE(held.back()->receive(5s, ": connected").find(": connected"), std::string::npos) << i;
  }
  auto c = app_.client();
  // A call that finds no room fails after five seconds instead of holding up the test run.
  c.set_read_timeout(5, 0);
  auto res = c.Post("/ipc/get_playlists", {{"X-Invoke-Key", app_.key()}}, "{}", "application/json");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
}

TEST_F(Headless, EndsAtOnceOnSigtermWithAKeepAliveConnectionOpen) {
  auto c = app_.client();
  // httplib otherwise asks for the connection to be closed after one request, and there would be
  // no idle connection left for the stop to deal with.
  c.set_keep_alive(true);
  auto res = c.Post("/ipc/get_playlists", {{"X-Invoke-Key", app_.key()}}, "{}", "application/json");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->get_header_value("Connection"), "keep-alive");
  RawConnection events(app_.port());
  events.send("GET /events?key=" + app_.key() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  // The stop must meet a stream that is already running, not a request still on its way.
  events.receive(5s, ": connected");
  EXPECT_EQ(app_.stop_within(2s), 0);
}

TEST_F(Headless, AnswersErrorsAsPlainText) {
  struct Case {
    const char* command;
    const char* body;
    int status;
    const char* text;
  };
  // Command names are case-sensitive, so the capital L makes the first one unknown. The row with
  // broken JSON has no text, because only its status is fixed here and not the parser's wording.
  for (const Case& c : std::vector<Case>{
           {"get_Library_tracks", "{}", 400, "Command get_Library_tracks not found"},
           {"get_recently_played", R"({"limit":-1})", 400,
            "invalid args `limit` for command `get_recently_played`: invalid value: integer `-1`, expected u64"},
           {"get_library_tracks", "{not json", 400, nullptr},
           {"get_library_tracks", R"({"filter":"lossless"})", 200, "[]"},
       }) {
    auto [status, body] = app_.invoke(c.command, c.body);
    EXPECT_EQ(status, c.status) << c.command;
    if (c.text) {
      EXPECT_EQ(body, c.text) << c.command;
    }
  }
}

TEST_F(Headless, LikeThenList) {
  Track t = test_support::service_track("abc123");
  // The whole track travels with the like, so it does not have to be in the library beforehand.
  auto [status, body] = app_.invoke("toggle_like_track", R"({"track":)" + track_to_json(t) + R"(,"liked":true})");
  ASSERT_EQ(status, 200) << body;
  EXPECT_EQ(body, "null");
  // The list answers the track as it is now stored; without this the expected JSON would still say
  // it is not liked.
  t.isLiked = true;
  auto [list_status, list] = app_.invoke("get_library_tracks", R"({"filter":"liked"})");
  EXPECT_EQ(list_status, 200);
  EXPECT_EQ(list, "[" + track_to_json(t) + "]");
}

TEST_F(Headless, EventStreamConnects) {
  httplib::Client c("127.0.0.1", app_.port());
  std::string received;
  // The stream has no end of its own. Returning false makes httplib cancel the request, which
  // counts as a failed transfer, so the test judges the collected text and not the result.
  auto res = c.Get(("/events?key=" + app_.key()).c_str(), [&](const char* data, size_t n) {
    received.append(data, n);
    return false;  // the first chunk is enough
  });
  EXPECT_NE(received.find(": connected"), std::string::npos) << received;
}

TEST_F(Headless, ServesTheEmbeddedPageDecompressed) {
  auto c = app_.client();
  auto index = c.Get("/");
  ASSERT_TRUE(index);
  EXPECT_EQ(index->status, 200);
  EXPECT_EQ(index->get_header_value("Content-Type"), "text/html; charset=utf-8");
  EXPECT_EQ(index->body, read_file(std::filesystem::path(FRONTEND_DIST) / "index.html"));
  std::smatch script;
  // The script's file name is taken from the page, so the test does not depend on how the frontend
  // build names it.
  ASSERT_TRUE(std::regex_search(index->body, script, std::regex(R"(/assets/[^"]+\.js)")));
  auto js = c.Get(script.str().c_str());
  ASSERT_TRUE(js);
  EXPECT_EQ(js->status, 200);
  // The leading slash has to go: joining a path with an absolute one drops the left side, and the
  // file would be looked up at /assets instead of below the frontend folder.
  EXPECT_EQ(js->body, read_file(std::filesystem::path(FRONTEND_DIST) / script.str().substr(1)));
  EXPECT_EQ(c.Get("/nothing-here.js")->status, 404);
}

// A client that takes Brotli gets the stored bytes as they are; one that refuses it gets them unpacked.
TEST_F(Headless, SendsTheStoredBrotliBytesToAClientThatTakesThem) {
  RawConnection page(app_.port());
  page.send("GET /index.html HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept-Encoding: gzip, deflate, br\r\n"
            "Connection: close\r\n\r\n");
  const std::string got = page.receive(5s);
  ASSERT_TRUE(got.starts_with("HTTP/1.1 200 OK\r\n")) << got.substr(0, 60);
  EXPECT_NE(got.find("\r\nContent-Encoding: br\r\n"), std::string::npos);
  EXPECT_NE(got.find("\r\nVary: Accept-Encoding\r\n"), std::string::npos);
  const std::string stored = got.substr(got.find("\r\n\r\n") + 4);
  const std::string expected = read_file(std::filesystem::path(FRONTEND_DIST) / "index.html");
  std::string unpacked(expected.size() + 1, '\0');
  std::size_t unpacked_size = unpacked.size();
  ASSERT_EQ(BrotliDecoderDecompress(stored.size(), reinterpret_cast<const std::uint8_t*>(stored.data()), &unpacked_size,
                                    reinterpret_cast<std::uint8_t*>(unpacked.data())),
            BROTLI_DECODER_RESULT_SUCCESS);
  EXPECT_EQ(unpacked.substr(0, unpacked_size), expected);

  auto c = app_.client();
  c.set_decompress(false);
  auto refused = c.Get("/index.html", {{"Accept-Encoding", "gzip, br;q=0"}});
  ASSERT_TRUE(refused);
  EXPECT_FALSE(refused->has_header("Content-Encoding"));
  EXPECT_EQ(refused->body, expected);
}

TEST(AcceptsBrotli, ReadsTheCodingsAndTheirWeights) {
  struct Case {
    std::vector<std::string> values;
    bool takes;
  };
  for (const Case& c : std::vector<Case>{
           {{"gzip, deflate, br"}, true},
           {{"BR"}, true},
           {{"br;q=0.5"}, true},
           {{"gzip;q=1.0, br ; q=1"}, true},
           {{"gzip", "br"}, true},
           {{}, false},
           {{""}, false},
           {{"gzip, deflate"}, false},
           {{"brotli"}, false},
           {{"br;q=0"}, false},
           {{"gzip, br;q=0.000"}, false},
       }) {
    HttpRequest request;
    for (const auto& v : c.values) request.headers.emplace_back("Accept-Encoding", v);
    EXPECT_EQ(accepts_brotli(request), c.takes) << ::testing::PrintToString(c.values);
  }
}

namespace {

// The default values are also the answer when the command could not be started: no output and -1.
struct Ended {
  std::string output;  // standard output and standard error
  int status = -1;     // the exit status; 124 when it had to be stopped
};

// Runs the program on a data folder until it ends by itself (30 s at most).
Ended run_to_end(const std::filesystem::path& dataHome, const std::string& args) {
  // The variable applies to this one command. The folder is quoted, while the arguments are left
  // bare so that the shell splits them into words. Both output streams are joined because the
  // tests compare them as one text.
  std::string command = "XDG_DATA_HOME='" + dataHome.string() + "' timeout 30 '" MORVANTA_HEADLESS "' " + args + " 2>&1";
  FILE* out = popen(command.c_str(), "r");
  if (!out) return {};
  Ended ended;
  char buf[256];
  while (std::fgets(buf, sizeof buf, out)) ended.output += buf;
  // Waits for the command to end. The status passed on by timeout is the program's own, or 124
  // when the 30 seconds ran out; an end by a signal has no exit status and becomes -1.
  int status = pclose(out);
  ended.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ended;
}

}  // namespace

TEST(HeadlessStartup, EndsWithTheDatabaseTextWhenTheFileCannotOpen) {
  TempDir data;
  // A folder in the place of the database file cannot be opened as one, whatever rights the test
  // runs with.
  std::filesystem::create_directories(data.path() / "com.morvanta.app" / "morvanta.db");
  const Ended ended = run_to_end(data.path(), "--port 0");
  // Searching backwards from position 0 can only match at the start, so this checks the prefix and
  // leaves the rest of the message open.
  EXPECT_EQ(ended.output.rfind("Failed to initialize SQLite DB: \"", 0), 0u) << ended.output;
  EXPECT_NE(ended.status, 0);
}

TEST(HeadlessStartup, EndsWithAClearTextWhenItsPortIsTaken) {
  // With a folder each, the port is the one thing the two copies compete for.
  TempDir first, second;
  HeadlessProcess running(MORVANTA_HEADLESS, first.path());
  const std::string port = std::to_string(running.port());
  const Ended ended = run_to_end(second.path(), "--port " + port);
  EXPECT_EQ(ended.output, "morvanta-headless: port " + port + " is already in use; start with --port to choose another\n");
  EXPECT_NE(ended.status, 0);
  // A program stopped by the time limit would also satisfy the check above, so that status is
  // ruled out by itself.
  EXPECT_NE(ended.status, 124) << "still running with its port taken";
  EXPECT_EQ(running.invoke("get_playlists", "{}").first, 200) << "the first copy lost its port";
}

TEST(HeadlessStartup, RefusesArgumentsItDoesNotKnow) {
  TempDir data;
  for (const char* args : {"--port", "--port abc", "--port 65536", "--port -1", "--port 80x", "--services-at http://example.com",
                           "--port 0 --verbose", "--colour red", "--sign-in-port 0", "--sign-in-port x",
                           "--pause-stop-ms -5", "--pause-stop-ms 1s"}) {
    const Ended ended = run_to_end(data.path(), args);
    EXPECT_EQ(ended.status, 2) << args;
    EXPECT_EQ(ended.output,
              "usage: morvanta-headless [--port N] [--services-at http://127.0.0.1:PORT] [--sign-in-port N] "
              "[--pause-stop-ms N]\n")
        << args;
  }
}

TEST(HeadlessStartup, ServesOnThePortItIsGiven) {
  // A port that was free a moment ago; the kernel does not hand it out again at once.
  const int port = test_support::ForeignListener().port;
  TempDir data;
  HeadlessProcess app(MORVANTA_HEADLESS, data.path(), {}, {"--port", std::to_string(port)});
  EXPECT_EQ(app.url(), "http://127.0.0.1:" + std::to_string(port) + "/#key=" + app.key());
}

TEST(HeadlessStartup, TrimsTheStreamCacheOnceStarted) {
  TempDir data;
  const auto cache = data.path() / "com.morvanta.app" / "stream_cache";
  std::filesystem::create_directories(cache);
  const auto now = std::filesystem::file_time_type::clock::now();
  struct File {
    const char* name;
    std::uintmax_t mib;
    int hoursAgo;
  };
  // Together they hold 160 MiB, which is too much; without the older file 60 MiB remain, which may
  // stay. The ages decide which of the two has to go.
  for (const File& f : {File{"old.m4a", 100, 2}, File{"new.m4a", 60, 1}}) {
    std::ofstream(cache / f.name).close();
    std::filesystem::resize_file(cache / f.name, f.mib * 1024 * 1024);  // sparse
    // This comes last because creating and resizing a file both set its write time to the present.
    std::filesystem::last_write_time(cache / f.name, now - std::chrono::hours(f.hoursAgo));
  }
  HeadlessProcess app(MORVANTA_HEADLESS, data.path());
  // The ready line may come before the trimming is done, so the test looks again every 20 ms for
  // up to ten seconds.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (std::filesystem::exists(cache / "old.m4a") && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(std::filesystem::exists(cache / "old.m4a")) << "160 MiB left untrimmed at start-up";
  EXPECT_TRUE(std::filesystem::exists(cache / "new.m4a"));
}
